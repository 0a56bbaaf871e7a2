// The counts per system of the last search in one line that never widens
// its window: as many systems as fit, the rest elided, every detail (table,
// records, values, whether the system was searched to its end) in the
// tooltip.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QString>
#include <vector>

namespace pavex::host::gui {

// One system's line.
struct SystemLine {
  QString description;
  QString table;
  int records = 0;
  int values = 0;
  QString incomplete;  // why its result may lack values; "" when complete
};

class SystemCounts final : public QLabel {
  Q_DECLARE_TR_FUNCTIONS(SystemCounts)

 public:
  explicit SystemCounts(QWidget* parent = nullptr);

  void setSystems(std::vector<SystemLine> systems);
  // The whole line, before eliding.
  QString fullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showElided();

  std::vector<SystemLine> systems_;
  QString full_;
};

}  // namespace pavex::host::gui
