#pragma once
// Reads what an SDL window shows on the X server, and compares pictures with a tolerance.
#include <string>

#include "platform/gfx/device.h"

struct SDL_Window;

namespace gw::window::testing {

// The window's contents as RGBA8, row 0 on top; false when the X server refuses.
bool CaptureWindow(SDL_Window* window, gfx::Pixels* out);

// Compares with the reference PNG at `referencePath`: at most `maxBadFraction` of the pixels
// may differ by more than `tolerance` in any channel. With GW_UPDATE_REFERENCES=1 the
// reference is (re)written instead. On failure the actual picture is written beside the
// test's build folder as <name>.actual.png and the reason is in *why.
bool MatchesReference(const gfx::Pixels& actual, const std::string& referencePath, const std::string& name,
                      int tolerance, double maxBadFraction, std::string* why);

}  // namespace gw::window::testing
