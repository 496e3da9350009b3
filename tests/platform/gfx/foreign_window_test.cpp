// Drawing into a window made by someone else (a screen locker's or a host's X11 window).
// Runs where an X display is available (scripts/test.sh provides a virtual one).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/gfx/gl/gl_devices.h"
// Last: Xlib defines macros (None, Always, Status) that clash with ordinary names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gw::gfx {
namespace {

TEST(ForeignWindowTest, DrawsIntoAnExistingX11Window) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display for a foreign window";
  Display* x = XOpenDisplay(nullptr);
  if (!x) GTEST_SKIP() << "the X display cannot be opened";
  const ::Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 72, 40, 0, 0, 0);
  XMapWindow(x, host);
  XSync(x, False);

  setenv("SDL_VIDEODRIVER", "x11", 1);
  WindowRequest request;
  request.mode = WindowRequest::Mode::Foreign;
  request.foreignWindow = host;
  gw::Error error;
  SDL_Window* window = CreateGlWindow(request, &error);
  std::unique_ptr<Device> device;
  if (window) device = CreateWindowDevice(window, false, &error);
  if (!device) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XDestroyWindow(x, host);
    XCloseDisplay(x);
    GTEST_SKIP() << "no GL 3.3 context in an X11 window here: " << error.message;
  }
  EXPECT_EQ(device->BackBufferWidth(), 72u);
  EXPECT_EQ(device->BackBufferHeight(), 40u);
  ASSERT_TRUE(device->BeginScene());
  device->Clear(kClearTarget, 0xFF20C040);
  device->EndScene();
  EXPECT_EQ(device->Present(), DeviceStatus::Ok);

  // What reached the host's window: its top-left pixel.
  XSync(x, False);
  XImage* image = XGetImage(x, host, 0, 0, 1, 1, AllPlanes, ZPixmap);
  if (image) {
    const unsigned long pixel = XGetPixel(image, 0, 0);
    EXPECT_EQ((pixel >> 8) & 0xFF, 0xC0u);
    XDestroyImage(image);
  }
  device.reset();
  SDL_DestroyWindow(window);
  // SDL's video stays up until the process ends (see the window device test).
  XDestroyWindow(x, host);
  XCloseDisplay(x);
}

}  // namespace
}  // namespace gw::gfx
