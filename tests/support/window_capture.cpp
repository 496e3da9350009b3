/*
 * Reads an SDL window's current contents from the X server as RGBA8. It gets the X display and
 * window from SDL, syncs, fetches the whole window as a ZPixmap XImage, and unpacks each pixel
 * through the image's channel masks. Windows that are not on X11 and X calls that fail answer
 * false.
 */
#include "support/window_capture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gw::test {

bool CaptureWindow(SDL_Window* window, gfx::Pixels* out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  Window w = info.info.x11.window;
  // XSync flushes pending requests and waits for the server, so drawing already sent is in the
  // window before it is read.
  XSync(d, False);
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(d, w, &attrs)) return false;
  XImage* image = XGetImage(d, w, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) return false;
  out->width = static_cast<uint32_t>(attrs.width);
  out->height = static_cast<uint32_t>(attrs.height);
  // Filling with 255 sets every alpha byte; the loop below only writes red, green and blue.
  out->rgba.assign(size_t{out->width} * out->height * 4, 255);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* px = &out->rgba[(size_t(y) * out->width + x) * 4];
      // Each channel is masked and shifted down by its mask's count of trailing zero bits; with a
      // red_mask of 0xFF0000 the shift is 16.
      px[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      px[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      px[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  }
  // The image is freed before answering true; the earlier false returns have no image to free.
  XDestroyImage(image);
  return true;
}

}  // namespace gw::test
