#pragma once
// What the saver runs on under Linux: SDL2 windows on X11, GL devices, the host's window
// from XSCREENSAVER_WINDOW, idle scheduling priority.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/sdl_display_system.h"
#include "platform/window/sdl_window_system.h"
#include "platform/window/window_system.h"

namespace gw::window {

// Whether the user turned hardware rendering off for the adapter of this identity (the
// hardware driver's), as the display settings store it.
using HardwareDisabledRule = std::function<bool(const AdapterId& adapterId)>;

class SdlSaverPlatform final : public SaverPlatform {
 public:
  // With a rule, the hardware GL driver is asked who it is before any window exists; when the
  // rule turns hardware rendering off for it, the GL driver becomes Mesa's software
  // rasteriser for the whole process (one driver serves all windows), and the adapter keeps
  // the hardware driver's identity so that its settings stay its own.
  explicit SdlSaverPlatform(const HardwareDisabledRule& hardwareDisabled = {});
  ~SdlSaverPlatform() override;

  WindowSystem& windows() override { return *windows_; }
  std::unique_ptr<DisplaySystem> CreateDisplaySystem() override;
  std::string LastError() const override { return lastError_; }
  const char* HostWindowSetting() override;
  void LowerPriority() override;

  // Whether rendering was switched to the software rasteriser by the rule.
  bool softwareForced() const { return hardwareId_.has_value(); }

 private:
  std::unique_ptr<SdlWindowSystem> windows_;
  std::optional<AdapterId> hardwareId_;  // set while the hardware driver is turned off
  std::string lastError_;
};

}  // namespace gw::window
