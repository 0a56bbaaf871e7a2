// The counts per system of the last search in one line that never widens
// its window: as many systems as fit, the rest elided, every detail (table,
// records, values, whether the system was searched to its end) in the
// tooltip.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <vector>

#include "host/gui/elided_label.h"

namespace pavex::host::gui {

// One system's line.
struct SystemLine {
  QString description;
  QString table;
  int records = 0;
  int values = 0;
  QString incomplete;  // why its result may lack values; "" when complete
};

class SystemCounts final : public ElidedLabel {
  Q_DECLARE_TR_FUNCTIONS(SystemCounts)

 public:
  explicit SystemCounts(QWidget* parent = nullptr) : ElidedLabel(parent) {}

  void setSystems(const std::vector<SystemLine>& systems);
};

}  // namespace pavex::host::gui
