// The language of the desktop host: Chinese under a Chinese locale, English
// otherwise. The component's own windows keep their texts whatever the
// locale.
#pragma once

#include <QLocale>

namespace pavex::host::gui {

// Installs the translations of the host's texts and of Qt's own (the
// buttons of message boxes and file dialogs) for LOCALE, into the running
// application; a language without a translation gets English.
void InstallTranslations(const QLocale& locale = QLocale::system());

}  // namespace pavex::host::gui
