/*
 * Sets the GL attributes that SDL applies to the windows and contexts it creates next, and wraps a
 * few plain GL calls on the calling thread's current context, so callers need no GL headers of
 * their own.
 */
#include "platform/gfx/gl/window_gl.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace gw::gfx {

namespace {

std::string GlString(GLenum name) {
  const char* text = reinterpret_cast<const char*>(glGetString(name));
  // glGetString can give null, for example with no current context; that becomes an empty string,
  // since a std::string cannot be built from null.
  return text ? text : "";
}

}  // namespace

void RequestGlContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The device draws into framebuffers of its own; the window only receives the result.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void ClearWindowFramebuffer(int width, int height, float red, float green, float blue) {
  glViewport(0, 0, width, height);
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::string CurrentGlRenderer() { return GlString(GL_RENDERER); }
std::string CurrentGlVendor() { return GlString(GL_VENDOR); }

}  // namespace gw::gfx
