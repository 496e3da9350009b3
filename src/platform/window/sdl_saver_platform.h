#pragma once
// What the saver runs on under Linux: SDL2 windows on X11, GL devices, the host's window
// from XSCREENSAVER_WINDOW, idle scheduling priority.
#include <memory>

#include "platform/window/sdl_window_system.h"
#include "platform/window/window_system.h"

namespace gw::window {

class SdlSaverPlatform final : public SaverPlatform {
 public:
  // With `forceSoftware` the GL driver is Mesa's software rasteriser (hardware rendering was
  // disabled by the user); it must be decided before the first window exists.
  explicit SdlSaverPlatform(bool forceSoftware = false);
  ~SdlSaverPlatform() override;

  WindowSystem& windows() override { return *windows_; }
  std::unique_ptr<DisplaySystem> CreateDisplaySystem() override;
  const char* HostWindowSetting() override;
  void LowerPriority() override;

 private:
  std::unique_ptr<SdlWindowSystem> windows_;
};

}  // namespace gw::window
