#include "platform/window/sdl_saver_platform.h"

#include <sys/resource.h>

#include <cstdlib>

#include "platform/window/sdl_display_system.h"

namespace gw::window {

SdlSaverPlatform::SdlSaverPlatform(const HardwareDisabledRule& hardwareDisabled) {
  if (hardwareDisabled) {
    const GlRendererInfo hardware = ProbeGlRendererBeforeStart();
    if (hardware.available && !hardware.software && hardwareDisabled(AdapterIdOf(hardware))) {
      // Mesa reads this when the display connection first meets GL, which is still to come.
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      hardwareId_ = AdapterIdOf(hardware);
    }
  }
  windows_ = std::make_unique<SdlWindowSystem>();
}

SdlSaverPlatform::~SdlSaverPlatform() = default;

std::unique_ptr<DisplaySystem> SdlSaverPlatform::CreateDisplaySystem() {
  if (!windows_->ok()) {
    lastError_ = windows_->LastError();
    return nullptr;
  }
  GlRendererInfo renderer = ProbeGlRenderer();
  if (!renderer.available) {
    lastError_ = renderer.error.empty() ? "no OpenGL 3.3 core context could be made" : renderer.error;
    return nullptr;
  }
  return std::make_unique<SdlDisplaySystem>(*windows_, std::move(renderer), hardwareId_);
}

const char* SdlSaverPlatform::HostWindowSetting() { return std::getenv("XSCREENSAVER_WINDOW"); }

void SdlSaverPlatform::LowerPriority() {
  // The saver yields to everything else, as an idle-priority thread would.
  setpriority(PRIO_PROCESS, 0, 19);
}

}  // namespace gw::window
