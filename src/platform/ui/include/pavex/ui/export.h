// Symbol visibility of the user-interface model library.
//
// The standard attribute form, so that it combines with [[nodiscard]] on a
// class (`class [[nodiscard]] PAVEX_UI_API Status`).
#pragma once

#define PAVEX_UI_API [[gnu::visibility("default")]]
