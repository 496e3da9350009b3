#include "platform/window/sdl_saver_platform.h"

#include <sys/resource.h>

#include <cstdlib>

#include "platform/window/sdl_display_system.h"

namespace gw::window {

SdlSaverPlatform::SdlSaverPlatform(bool forceSoftware) {
  if (forceSoftware) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  windows_ = std::make_unique<SdlWindowSystem>();
}

SdlSaverPlatform::~SdlSaverPlatform() = default;

std::unique_ptr<DisplaySystem> SdlSaverPlatform::CreateDisplaySystem() {
  if (!windows_->ok()) return nullptr;
  GlRendererInfo renderer = ProbeGlRenderer();
  if (!renderer.available) return nullptr;
  return std::make_unique<SdlDisplaySystem>(*windows_, std::move(renderer));
}

const char* SdlSaverPlatform::HostWindowSetting() { return std::getenv("XSCREENSAVER_WINDOW"); }

void SdlSaverPlatform::LowerPriority() {
  // The saver yields to everything else, as an idle-priority thread would.
  setpriority(PRIO_PROCESS, 0, 19);
}

}  // namespace gw::window
