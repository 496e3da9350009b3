// GL 3.3 core contexts in SDL2 windows: the saver's own full-screen or test window, or a
// host's X11 window drawn into from outside.
#include <SDL.h>

#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/gl/window_gl.h"

namespace gw::gfx {
namespace {

class SdlContext final : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlContext() override { SDL_GL_DeleteContext(context_); }
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  bool IsCurrent() const override { return SDL_GL_GetCurrentContext() == context_; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
  bool WindowSize(uint32_t* width, uint32_t* height) const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    *width = static_cast<uint32_t>(w > 0 ? w : 1);
    *height = static_cast<uint32_t>(h > 0 ? h : 1);
    return true;
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};


}  // namespace

SDL_Window* CreateGlWindow(const WindowRequest& request, gw::Error* error) {
  auto fail = [&](const std::string& what) -> SDL_Window* {
    if (error) *error = {kE_CreateDevice, what + ": " + SDL_GetError()};
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video cannot start");
  RequestGlContextAttributes();
  SDL_Window* window = nullptr;
  switch (request.mode) {
    case WindowRequest::Mode::Foreign: {
      if (request.foreignWindow == 0) {
        if (error) *error = {kE_CreateDevice, "no window to draw into"};
        return nullptr;
      }
      SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
      window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(request.foreignWindow)));
      break;
    }
    case WindowRequest::Mode::FullScreen: {
      const int display = request.display >= 0 && request.display < SDL_GetNumVideoDisplays() ? request.display : 0;
      SDL_Rect bounds{};
      SDL_GetDisplayBounds(display, &bounds);
      window = SDL_CreateWindow(request.title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                    (request.hidden ? SDL_WINDOW_HIDDEN : 0));
      break;
    }
    case WindowRequest::Mode::Windowed:
      window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                request.width > 0 ? request.width : 800, request.height > 0 ? request.height : 600,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (request.hidden ? SDL_WINDOW_HIDDEN : 0));
      break;
  }
  if (!window) return fail("the window cannot be created");
  return window;
}

bool SetWindowSwapWait(bool wait) {
  if (!wait) {
    SDL_GL_SetSwapInterval(0);
    return false;
  }
  // Adaptive first (a late frame is shown at once rather than a whole refresh later), then
  // the plain wait; drivers that refuse both run unsynchronised and the frame loop paces.
  if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) return false;
  return SDL_GL_GetSwapInterval() != 0;
}

std::unique_ptr<Device> CreateWindowDevice(SDL_Window* window, bool vsync, gw::Error* error) {
  if (!window) {
    if (error) *error = {kE_CreateDevice, "no window"};
    return nullptr;
  }
  RequestGlContextAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    if (error) *error = {kE_CreateDevice, std::string("OpenGL 3.3 core is not available: ") + SDL_GetError()};
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  SetWindowSwapWait(vsync);
  return gl::GlDevice::Create(std::make_unique<SdlContext>(window, context), 0, 0, error);
}

}  // namespace gw::gfx
