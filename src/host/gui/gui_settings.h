// What the desktop host remembers between its starts, in the user's
// configuration folder ($XDG_CONFIG_HOME/pavex/gui.conf, else
// ~/.config/pavex/gui.conf): the main window's geometry and the split of
// its panes, the database opened last, and the phrases searched last.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pavex::host::gui {

class GuiSettings {
 public:
  // How many phrases the history keeps.
  static constexpr int kRecentPhrases = 12;

  static QByteArray geometry();
  static void setGeometry(const QByteArray& geometry);
  static QByteArray splitter();
  static void setSplitter(const QByteArray& state);

  // The target of the database opened last ("sqlite:DIR", "odbc:..."), or "".
  static QString lastTarget();
  static void setLastTarget(const QString& target);

  // The phrases searched or narrowed with, the last one first.
  static QStringList recentPhrases();
  // Puts PHRASE first in the history (once), keeping at most kRecentPhrases.
  static void addRecentPhrase(const QString& phrase);
};

}  // namespace pavex::host::gui
