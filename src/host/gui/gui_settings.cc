/*
 * Each call makes its own short-lived QSettings object, so the class holds no state and a written
 * value is saved when that object goes away. A key not yet stored reads as an empty value.
 */
#include "host/gui/gui_settings.h"

#include <QSettings>

namespace pavex::host::gui {
namespace {

// QSettings of the organisation "pavex" and the application "gui": on Linux
// the file gui.conf in the folder pavex of the XDG configuration home.
QSettings Store() { return QSettings(QStringLiteral("pavex"), QStringLiteral("gui")); }

}  // namespace

QByteArray GuiSettings::geometry() {
  return Store().value(QStringLiteral("window/geometry")).toByteArray();
}

void GuiSettings::setGeometry(const QByteArray& geometry) {
  Store().setValue(QStringLiteral("window/geometry"), geometry);
}

QByteArray GuiSettings::splitter() {
  return Store().value(QStringLiteral("window/splitter")).toByteArray();
}

void GuiSettings::setSplitter(const QByteArray& state) {
  Store().setValue(QStringLiteral("window/splitter"), state);
}

QString GuiSettings::lastTarget() {
  return Store().value(QStringLiteral("database/last")).toString();
}

void GuiSettings::setLastTarget(const QString& target) {
  Store().setValue(QStringLiteral("database/last"), target);
}

QStringList GuiSettings::recentPhrases() {
  return Store().value(QStringLiteral("search/recent")).toStringList();
}

void GuiSettings::addRecentPhrase(const QString& phrase) {
  // Only the test trims: a phrase of blanks is dropped, but others are stored with their blanks,
  // so "a" and " a" are two entries.
  if (phrase.trimmed().isEmpty()) return;
  QStringList phrases = recentPhrases();
  // Removing before prepending moves a known phrase to the front: A, B, C with B added becomes B,
  // A, C.
  phrases.removeAll(phrase);
  phrases.prepend(phrase);
  while (phrases.size() > kRecentPhrases) phrases.removeLast();
  Store().setValue(QStringLiteral("search/recent"), phrases);
}

}  // namespace pavex::host::gui
