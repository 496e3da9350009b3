/*
 * Maps result codes to the saver's message strings through a constant table of code, string number
 * and text, which ErrorMessageFor searches in order.
 */
#include "base/hresult.h"

namespace gw {

namespace {
// One message: the code it answers, the number of its string and its text.
struct Entry {
  HRESULT code;
  int stringId;
  std::string_view text;
};

// Shared by the kE_FAIL entry and by the answer for codes without an entry, so both show the same
// text.
constexpr std::string_view kUnspecified = "There was an unspecified problem with this screen saver.";

// The texts name what this system runs on (OpenGL 3.3 through the graphics driver, Mesa's
// software renderer as the fallback) and say what to install or check.
constexpr Entry kTable[] = {
    {kE_FAIL, 2100, kUnspecified},
    {kE_NoDirect3D, 2101,
     "OpenGL 3.3 could not be initialized. Install a graphics driver with OpenGL 3.3 (Mesa's "
     "software renderer will do) and start the screen saver inside a graphical session."},
    {kE_CouldNotInitialize, 2102, "Could not initialize the screen saver."},
    {kE_CreateDevice, 2103,
     "Could not create the OpenGL 3.3 device. Update the graphics driver, or turn off hardware "
     "rendering in the display settings to draw with Mesa's software renderer."},
    {kE_NoCompatibleDevices, 2104,
     "Could not find any compatible OpenGL 3.3 devices. Install a graphics driver with OpenGL 3.3 "
     "or Mesa's software renderer, and check that the screen is at least 640 by 400 pixels."},
    {kE_NoHardwareDevice, 2105,
     "No hardware-accelerated OpenGL 3.3 devices were found. Install the OpenGL driver of your "
     "graphics card, or Mesa's software renderer and turn off hardware rendering in the display "
     "settings."},
    {kE_HardwareLacksFeatures, 2106,
     "This screen saver requires functionality that is not available on your OpenGL 3.3 graphics "
     "driver. Update the driver, or turn off hardware rendering in the display settings to use "
     "Mesa's software renderer."},
    {kE_DisplayModeLacksFeatures, 2107,
     "This screen saver requires functionality that is not available on your OpenGL 3.3 graphics "
     "driver with the current display settings. Choose another display mode in the display "
     "settings, or update the driver."},
    {kE_MediaNotFound, 2108, "Could not load required media."},
    {kE_ResetFailed, 2109,
     "Could not reset the OpenGL 3.3 device. Update the graphics driver, or turn off hardware "
     "rendering in the display settings to use Mesa's software renderer."},
    {kE_OUTOFMEMORY, 2110, "Not enough memory."},
    {kE_OUTOFVIDEOMEMORY, 2111,
     "Not enough video memory. Close programs that use the graphics card, or choose a smaller "
     "display mode in the display settings."},
    {kE_NoPreview, 2112, "No preview available"},
};
}  // namespace

// A linear search of the 13 entries; the first entry with a matching code wins.
ErrorMessage ErrorMessageFor(HRESULT code) {
  for (const Entry& e : kTable) {
    if (e.code == code) return {e.stringId, e.text, true};
  }
  // Codes without an entry, kE_CreateDeviceResources and every success code among them, get string
  // 2100 with recognised set to false.
  return {2100, kUnspecified, false};
}

}  // namespace gw
