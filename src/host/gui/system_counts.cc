#include "host/gui/system_counts.h"

#include <QResizeEvent>

namespace pavex::host::gui {

SystemCounts::SystemCounts(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SystemCounts::setSystems(std::vector<SystemLine> systems) {
  systems_ = std::move(systems);
  QStringList parts;
  QString tip;
  for (const SystemLine& s : systems_) {
    // A mark before a system whose search did not run to its end.
    const QString mark = s.incomplete.isEmpty() ? QString() : QStringLiteral("⚠ ");
    parts.push_back(mark + tr("%1: %2").arg(s.description).arg(s.records));
    tip += QStringLiteral(
               "<tr><td>%1%2</td><td>%3</td><td align=right>%4</td><td "
               "align=right>%5</td><td>%6</td></tr>")
               .arg(mark, s.description.toHtmlEscaped(), s.table.toHtmlEscaped())
               .arg(tr("%n record(s)", nullptr, s.records))
               .arg(tr("%n value(s)", nullptr, s.values))
               .arg(s.incomplete.toHtmlEscaped());
  }
  full_ = parts.join(QStringLiteral(" · "));
  setToolTip(tip.isEmpty() ? QString() : QStringLiteral("<table>") + tip + "</table>");
  showElided();
}

QSize SystemCounts::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize SystemCounts::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void SystemCounts::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showElided();
}

void SystemCounts::showElided() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
  if (shown != text()) setText(shown);
}

}  // namespace pavex::host::gui
