// A window's title as the form gives it. Qt never leaves a title empty: it
// puts the application's name there instead, so an empty caption is written
// to the window system's title properties directly.
#pragma once

#include <QString>
#include <QWidget>

namespace pavex::ui::qt {

// Gives WINDOW the title TITLE, "" included. Call it again after the window
// is first shown (Qt writes its own title when it makes the native window).
void SetWindowTitle(QWidget& window, const QString& title);

// The title the window system holds for WINDOW (its _NET_WM_NAME, else
// WM_NAME); what Qt believes when the platform is not X11.
QString ShownWindowTitle(QWidget& window);

}  // namespace pavex::ui::qt
