#pragma once
// Ways to get a GL device. Headless (EGL on Mesa's surfaceless platform; llvmpipe where there
// is no GPU) for tests and the render tool; an SDL2 window for the saver itself.
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/gfx/device.h"

struct SDL_Window;

namespace gw::gfx {

// A device drawing into an offscreen back buffer of width × height pixels. Null with `error`
// filled when no EGL/GL 3.3 implementation is available.
std::unique_ptr<Device> CreateHeadlessDevice(uint32_t width, uint32_t height, gw::Error* error);

struct WindowRequest {
  enum class Mode : uint8_t {
    Windowed,    // a normal window of width × height
    FullScreen,  // borderless full screen on display `display` (desktop mode)
    Foreign,     // draw into an existing X11 window (a host's preview or saver window)
  };
  Mode mode = Mode::Windowed;
  std::string title = "Glimwright";
  int width = 800, height = 600;
  int display = 0;
  uint64_t foreignWindow = 0;  // X11 window id for Mode::Foreign
  bool hidden = false;
};

// Creates an SDL window able to carry a GL 3.3 core context (initialises SDL's video
// subsystem). The caller owns it: SDL_DestroyWindow after its device is gone.
SDL_Window* CreateGlWindow(const WindowRequest& request, gw::Error* error);

// GL textures and buffers alive in the process, over every device: what a show made and
// let go must come back to where it was.
size_t LiveGlTextureCount();
size_t LiveGlBufferCount();

// For the current context: asks the swap to wait for the refresh (adaptively where the
// driver can) or not. Answers whether the swap now waits, as far as the driver says.
bool SetWindowSwapWait(bool wait);

// A device drawing into `window` (which must outlive it); with `vsync` Present waits for the
// display's refresh. The back buffer takes the window's size; Reset picks up a new size.
std::unique_ptr<Device> CreateWindowDevice(SDL_Window* window, bool vsync, gw::Error* error);

}  // namespace gw::gfx
