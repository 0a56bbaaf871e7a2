/*
 * Turns the counts per system into one line of text and an HTML table for the tooltip, both built
 * in a single pass and replaced as a whole on each call.
 */
#include "host/gui/system_counts.h"

namespace pavex::host::gui {

void SystemCounts::setSystems(const std::vector<SystemLine>& systems) {
  QStringList parts;
  QString tip;
  for (const SystemLine& s : systems) {
    // A mark before a system whose search did not run to its end.
    const QString mark = s.incomplete.isEmpty() ? QString() : QStringLiteral("⚠ ");
    parts.push_back(mark + tr("%1: %2").arg(s.description).arg(s.records));
    // Texts are escaped because the tooltip is read as HTML.
    tip += QStringLiteral(
               "<tr><td>%1%2</td><td>%3</td><td align=right>%4</td><td "
               "align=right>%5</td><td>%6</td></tr>")
               .arg(mark, s.description.toHtmlEscaped(), s.table.toHtmlEscaped())
               .arg(tr("%n record(s)", nullptr, s.records))
               .arg(tr("%n value(s)", nullptr, s.values))
               .arg(s.incomplete.toHtmlEscaped());
  }
  // Without systems the tooltip is cleared, not left as an empty table.
  setToolTip(tip.isEmpty() ? QString() : QStringLiteral("<table>") + tip + "</table>");
  setFullText(parts.join(QStringLiteral(" · ")));
}

}  // namespace pavex::host::gui
