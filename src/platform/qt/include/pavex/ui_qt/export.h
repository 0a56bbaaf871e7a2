// Symbol visibility of the Qt window backend library.
#pragma once

#define PAVEX_UI_QT_API [[gnu::visibility("default")]]
