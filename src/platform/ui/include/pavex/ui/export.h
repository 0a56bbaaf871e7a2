// Symbol visibility of the user-interface model library.
//
// The standard attribute form, so that it combines with other attributes on
// a class (`class [[nodiscard]] PAVEX_UI_API Name`).
#pragma once

#define PAVEX_UI_API [[gnu::visibility("default")]]
