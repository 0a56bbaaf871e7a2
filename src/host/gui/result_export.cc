#include "host/gui/result_export.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include "pavex/text/text.h"

namespace pavex::host::gui {
namespace {

// A cell on one line of a tab-separated row.
QString Cell(QString text) {
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  }
  return text;
}

// Writes the lines gathered in *buffer once it is large, and at the end.
bool Drain(QSaveFile& file, std::string* buffer, bool atEnd) {
  constexpr std::size_t kChunk = 1 << 20;
  if (!atEnd && buffer->size() < kChunk) return true;
  const bool ok = file.write(buffer->data(), static_cast<qint64>(buffer->size())) ==
                  static_cast<qint64>(buffer->size());
  buffer->clear();
  return ok;
}

}  // namespace

bool ExportResults(const ResultsModel& model, hitformats::HitFormat format, const QString& path,
                   QString* error) {
  // Written beside the file and put in its place at the end, so that a
  // failure leaves an earlier file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = file.errorString();
    return false;
  }
  std::string buffer;
  hitformats::AppendHitHeader(format, &buffer);
  std::string system, table, field, description, value;
  bool ok = true;
  for (int row = 0; ok && row < model.rowCount(); ++row) {
    const ResultsModel::Hit hit = model.hit(row);
    system = text::toUtf8(hit.system);
    table = text::toUtf8(hit.table);
    field = text::toUtf8(hit.field);
    description = text::toUtf8(hit.description);
    value = text::toUtf8(hit.value);
    hitformats::AppendHit(format, {system, table, hit.record, field, description, value}, &buffer);
    ok = Drain(file, &buffer, false);
  }
  if (ok) ok = Drain(file, &buffer, true);
  if (!ok || !file.commit()) {
    *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

QString SelectionText(const ResultsModel& model, const std::vector<int>& rows) {
  QString out;
  for (int row : rows) {
    QStringList cells;
    for (int column = 0; column < ResultsModel::kColumns; ++column) {
      cells.push_back(Cell(model.data(model.index(row, column)).toString()));
    }
    out += cells.join(u'\t');
    out += u'\n';
  }
  return out;
}

}  // namespace pavex::host::gui
