#pragma once
// An OpenGL 3.3 core context that a GL device draws with. Creating a context (EGL headless,
// an SDL window) is separate from drawing: the device only asks it to become current, to
// show a finished frame and for the size of its window.
#include <cstdint>

namespace gw::gfx {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Whether this context is the thread's current one (others, such as a dialog's, may have
  // been made current in between).
  virtual bool IsCurrent() const = 0;
  // Shows the window's default framebuffer (a window context only).
  virtual void SwapBuffers() {}
  // Size in pixels of the window's default framebuffer; false for a headless context.
  virtual bool WindowSize(uint32_t* width, uint32_t* height) const { return false; }
};

}  // namespace gw::gfx
