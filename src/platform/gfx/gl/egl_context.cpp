// Headless GL 3.3 core contexts on EGL, through Mesa's surfaceless platform: no display and
// no window are needed, the device draws into framebuffers of its own.
#include <epoxy/egl.h>

#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_devices.h"

namespace gw::gfx {
namespace {

// Owns one EGL context on a display it does not own; the display handle is only used to make the
// context current and to destroy it.
class EglContext final : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  // The display stays initialised: other devices may share it.
  ~EglContext() override {
    // Unbinding from this thread first lets EGL free the context now, instead of deferring the
    // destroy while the context is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  bool MakeCurrent() override {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

// Runs its checks in a fixed order: client extension, display, surfaceless-context extension,
// desktop GL API, config, context. Each failure fills *error and returns null, so error must not
// be null. A display initialised here stays initialised after a later failure.
std::unique_ptr<GlContext> CreateEglContext(std::string* error) {
  // Passing EGL_NO_DISPLAY queries the client extensions, which exist before any display does.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    *error = "EGL has no surfaceless platform (Mesa's EGL is needed for headless drawing)";
    return nullptr;
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    *error = "the surfaceless EGL display cannot be initialised";
    return nullptr;
  }
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) {
    *error = "EGL cannot make a context current without a surface";
    return nullptr;
  }
  // eglBindAPI is per thread, so the context created below is a desktop GL context made on the
  // calling thread.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *error = "EGL offers no desktop OpenGL";
    return nullptr;
  }
  // No surface is ever made: any configuration that renders desktop GL will do.
  EGLConfig config = nullptr;
  EGLint configs = 0;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  // With no matching config, the fallback is a context with no config at all, which only
  // EGL_KHR_no_config_context allows.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &configs) || configs < 1) {
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
      *error = "EGL has no configuration for desktop OpenGL";
      return nullptr;
    }
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    *error = "EGL cannot create an OpenGL 3.3 core context";
    return nullptr;
  }
  return std::make_unique<EglContext>(display, context);
}

}  // namespace

// width and height reach the device unchanged. A context failure is reported under kE_NoDirect3D,
// and error may be null.
std::unique_ptr<Device> CreateHeadlessDevice(uint32_t width, uint32_t height, gw::Error* error) {
  std::string message;
  auto context = CreateEglContext(&message);
  if (!context) {
    if (error) *error = {kE_NoDirect3D, message};
    return nullptr;
  }
  return gl::GlDevice::Create(std::move(context), width, height, error);
}

}  // namespace gw::gfx
