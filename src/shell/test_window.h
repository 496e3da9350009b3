#pragma once
// Where the windowed test mode puts its window.
#include "shell/platform_types.h"

namespace gw::shell {

// The client rectangle of the test window on `screen` (desktop coordinates): 600 x 400 at
// (50, 50) from the screen's corner when that fits; on a smaller screen the same 3:2 shape,
// as large as fits inside a margin of a tenth of the screen (at most 50 pixels) on every
// side, which leaves room for the window's caption. An empty screen gives the 600 x 400.
Rect TestWindowRect(const Rect& screen);

}  // namespace gw::shell
