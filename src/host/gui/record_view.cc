/*
 * Builds a dialog that lists every value found in the record one result row belongs to. The
 * constructor does all the work: it asks the model for the record's rows, copies their texts into
 * table items and lays out heading, table and Close button. Nothing refers to the model
 * afterwards, so later searches or sorts leave an open view as it is.
 */
#include "host/gui/record_view.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pavex::host::gui {
RecordView::RecordView(const ResultsModel& model, int row, QWidget* parent) : QDialog(parent) {
  // Closing deletes the dialog, so it has to be created with new and not used after it is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // Row numbers hold for the model's current order alone, so they are used up within this
  // constructor.
  const std::vector<int> rows = model.recordRows(row);
  const ResultsModel::Hit first = model.hit(row);
  setWindowTitle(tr("%1 (%2), record %3")
                     .arg(ToQString(first.system), ToQString(first.table))
                     .arg(first.record));

  auto* heading =
      new QLabel(tr("%n value(s) found in record %1 of %2", nullptr, static_cast<int>(rows.size()))
                     .arg(first.record)
                     .arg(ToQString(first.system)));
  auto* table = new QTableWidget(static_cast<int>(rows.size()), 3);
  table->setObjectName(QStringLiteral("recordFields"));
  table->setHorizontalHeaderLabels({tr("Field"), tr("Column"), tr("Value")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setWordWrap(true);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ResultsModel::Hit hit = model.hit(rows[static_cast<std::size_t>(r)]);
    table->setItem(r, 0, new QTableWidgetItem(ToQString(hit.description)));
    table->setItem(r, 1, new QTableWidgetItem(ToQString(hit.field)));
    auto* value = new QTableWidgetItem(ToQString(hit.value));
    // The tooltip holds the whole value, which the cell may have no room for.
    value->setToolTip(ToQString(hit.value));
    table->setItem(r, 2, value);
  }
  table->resizeColumnToContents(0);
  table->resizeColumnToContents(1);
  table->resizeRowsToContents();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  // The stretch of 1 gives the table the spare height when the dialog grows.
  layout->addWidget(table, 1);
  layout->addWidget(buttons);
  // Ctrl+W closes it as it closes any window of the program.
  connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QDialog::reject);
  resize(560, 360);
}

}  // namespace pavex::host::gui
