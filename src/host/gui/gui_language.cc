#include "host/gui/gui_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pavex::host::gui {

void InstallTranslations(const QLocale& locale) {
  // The translators live as long as the application that uses them.
  // English has a translation of its own too, for its plural forms ("1
  // value", "2 values"); it stands in for every language without one.
  auto* own = new QTranslator(QCoreApplication::instance());
  const bool translated =
      own->load(locale, QStringLiteral("pavex"), QStringLiteral("_"), QStringLiteral(":/i18n"));
  if (translated || own->load(QStringLiteral(":/i18n/pavex_en.qm"))) {
    QCoreApplication::installTranslator(own);
  } else {
    delete own;
  }
  if (!translated || locale.language() == QLocale::English) return;
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    delete qt;
  }
}

}  // namespace pavex::host::gui
