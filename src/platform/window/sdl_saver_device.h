#pragma once
// A render unit's device on Linux: a GL device drawing into an SDL window. Presents with
// vertical sync; where the swap does not wait (no vsync, a virtual X server) it paces itself
// to 60 frames a second rather than spinning a core.
#include <memory>

#include "platform/gfx/device.h"
#include "platform/window/display_system.h"

namespace gw::window {

class SdlSaverDevice final : public SaverDevice {
 public:
  explicit SdlSaverDevice(std::unique_ptr<gfx::Device> device);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(const PresentParameters& present) override;
  HRESULT Present() override;
  BackBufferDesc GetBackBufferDesc() override;
  void* gfxDevice() override { return device_.get(); }
  gfx::Device& device() { return *device_; }

 private:
  std::unique_ptr<gfx::Device> device_;
  double lastPresent_ = 0;
  int fastFrames_ = 0;
  bool pacing_ = false;
};

}  // namespace gw::window
