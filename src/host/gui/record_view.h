// A window with every value found in one record: its fields with their
// descriptions and the values, over the system and record it belongs to.
#pragma once

#include <QCoreApplication>
#include <QDialog>

#include "host/gui/results_model.h"

namespace pavex::host::gui {

class RecordView final : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(RecordView)

 public:
  // The record shown in ROW of MODEL; the view copies what it shows.
  RecordView(const ResultsModel& model, int row, QWidget* parent);
};

}  // namespace pavex::host::gui
