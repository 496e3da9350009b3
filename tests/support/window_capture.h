#pragma once
// Reads what an SDL window shows on the X server, for tests that compare windows with their
// reference pictures (support/reference_image.h).
#include "platform/gfx/device.h"

struct SDL_Window;

namespace gw::test {

// The window's contents as RGBA8, row 0 on top, alpha 255; false when the X server refuses.
bool CaptureWindow(SDL_Window* window, gfx::Pixels* out);

}  // namespace gw::test
