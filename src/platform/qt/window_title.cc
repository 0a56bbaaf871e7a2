/*
 * Sets a window's title through Qt and, for an empty one on X11, overwrites the two title
 * properties on the X server afterwards. Reading back asks the server first for the same
 * properties. Both ways rely on Qt alone when there is no X11 connection or the native window does
 * not exist yet.
 */
#include "window_title.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstring>
#include <string>

namespace pavex::ui::qt {
namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, bool* found) {
  // The length 1024 counts four-byte units, so at most 4096 bytes of the property are read.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  *found = reply != nullptr && reply->type != XCB_ATOM_NONE;
  std::string value;
  if (*found) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return value;
}

}  // namespace

void SetWindowTitle(QWidget& window, const QString& title) {
  // An empty title goes to Qt even when unchanged, so that Qt's own write comes before the
  // properties are emptied below.
  if (window.windowTitle() != title || title.isEmpty()) window.setWindowTitle(title);
  xcb_connection_t* c = X11Connection();
  // The created attribute is tested before winId(), which would otherwise create the native
  // window.
  if (!title.isEmpty() || c == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_NAME"), utf8, 8, 0, "");
  xcb_flush(c);
}

QString ShownWindowTitle(QWidget& window) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return window.windowTitle();
  const auto id = static_cast<xcb_window_t>(window.winId());
  bool found = false;
  std::string value = Property(c, id, Atom(c, "_NET_WM_NAME"), &found);
  // The fallback depends on the property being absent, not empty: an emptied _NET_WM_NAME is found
  // and gives "".
  if (!found) value = Property(c, id, XCB_ATOM_WM_NAME, &found);
  return QString::fromStdString(value);
}

}  // namespace pavex::ui::qt
