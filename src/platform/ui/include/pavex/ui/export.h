// Symbol visibility of the user-interface model library.
#pragma once

#if defined(PAVEX_UI_BUILDING)
#define PAVEX_UI_API __attribute__((visibility("default")))
#else
#define PAVEX_UI_API __attribute__((visibility("default")))
#endif
