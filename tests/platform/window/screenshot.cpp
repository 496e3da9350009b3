/*
 * Captures what an SDL window currently shows on the X server into an RGBA8 buffer, and checks
 * such a buffer against a reference PNG within a tolerance. CaptureWindow gets the native X
 * display and window from SDL, reads the whole window with XGetImage, and unpacks each pixel
 * through the image's channel masks. MatchesReference has two paths. When GW_UPDATE_REFERENCES is
 * "1" it writes the reference and always reports a match. Otherwise it loads the reference, counts
 * the pixels that differ, and on failure saves the actual picture under GW_TEST_OUTPUT_DIR.
 */
#include "screenshot.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstdlib>

#include "platform/gfx/png_capture.h"

namespace gw::window::testing {

bool CaptureWindow(SDL_Window* window, gfx::Pixels* out) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo requires the caller's SDL version in info.version; without this line the
  // call fails.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  Window w = info.info.x11.window;
  // Flushes requests still queued on the X connection, so that drawing already issued is part of
  // the image read below.
  XSync(d, False);
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(d, w, &attrs)) return false;
  XImage* image = XGetImage(d, w, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) return false;
  out->width = static_cast<uint32_t>(attrs.width);
  out->height = static_cast<uint32_t>(attrs.height);
  // Every byte starts at 255. The loop below writes only red, green and blue, so alpha stays
  // opaque.
  out->rgba.assign(size_t{out->width} * out->height * 4, 255);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* px = &out->rgba[(size_t(y) * out->width + x) * 4];
      // Each channel is masked and then shifted down by the mask's lowest set bit. For example,
      // red_mask 0x00FF0000 gives a shift of 16, so p = 0x00AB1234 yields red 0xAB.
      px[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      px[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      px[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  }
  XDestroyImage(image);
  return true;
}

bool MatchesReference(const gfx::Pixels& actual, const std::string& referencePath, const std::string& name,
                      int tolerance, double maxBadFraction, std::string* why) {
  gw::Error error;
  const char* update = std::getenv("GW_UPDATE_REFERENCES");
  // Only the exact value "1" switches to update mode; any other value, or no variable, compares as
  // usual.
  if (update && std::string(update) == "1") {
    if (!gfx::WritePng(referencePath, actual, &error)) {
      *why = error.message;
      return false;
    }
    return true;
  }
  // Every failure after this point also saves the actual picture for inspection. The write's own
  // error is not reported; only `reason` and the path go into *why.
  auto fail = [&](std::string reason) {
    std::string path = std::string(GW_TEST_OUTPUT_DIR) + "/" + name + ".actual.png";
    gfx::WritePng(path, actual, nullptr);
    *why = reason + " (actual written to " + path + ")";
    return false;
  };
  gfx::Pixels expected;
  if (!gfx::ReadPng(referencePath, &expected, &error)) return fail("no reference: " + error.message);
  if (expected.width != actual.width || expected.height != actual.height) return fail("size differs");
  size_t bad = 0;
  // Steps one RGBA pixel at a time. A pixel is counted once, however many of its red, green and
  // blue channels are off. Alpha is never compared.
  for (size_t i = 0; i < actual.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])) > tolerance) {
        ++bad;
        break;
      }
    }
  }
  // For example, a 100 x 100 picture with 150 bad pixels gives 0.015, which fails when
  // maxBadFraction is 0.01.
  const double fraction = double(bad) / (actual.width * actual.height);
  if (fraction > maxBadFraction) return fail(std::to_string(bad) + " pixels differ");
  return true;
}

}  // namespace gw::window::testing
