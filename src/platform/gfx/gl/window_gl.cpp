#include "platform/gfx/gl/window_gl.h"

#include <epoxy/gl.h>

namespace gw::gfx {

namespace {

std::string GlString(GLenum name) {
  const char* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

}  // namespace

void ClearWindowFramebuffer(int width, int height, float red, float green, float blue) {
  glViewport(0, 0, width, height);
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::string CurrentGlRenderer() { return GlString(GL_RENDERER); }
std::string CurrentGlVendor() { return GlString(GL_VENDOR); }

}  // namespace gw::gfx
