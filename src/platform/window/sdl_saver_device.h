#pragma once
// A render unit's device on Linux: a GL device drawing into an SDL window. Presents with
// vertical sync where the driver offers it; the frame loop paces itself where the swap does
// not wait (no vsync, a virtual X server).
#include <memory>

#include "platform/gfx/device.h"
#include "platform/window/display_system.h"

struct SDL_Window;

namespace gw::window {

class SdlSaverDevice final : public SaverDevice {
 public:
  // `window` and `context` are the device's (the context current when it was made);
  // `swapWaits` and `refreshSeconds` what the window's display offers.
  SdlSaverDevice(std::unique_ptr<gfx::Device> device, SDL_Window* window, void* context, bool swapWaits,
                 double refreshSeconds);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(const PresentParameters& present) override;
  HRESULT Present() override;
  BackBufferDesc GetBackBufferDesc() override;
  void* gfxDevice() override { return device_.get(); }
  bool SwapWaits() const override { return swapWaits_; }
  double RefreshSeconds() const override { return refreshSeconds_; }
  bool SetSwapWait(bool wait) override;
  gfx::Device& device() { return *device_; }

 private:
  std::unique_ptr<gfx::Device> device_;
  SDL_Window* window_;
  void* context_;
  bool swapWaits_;
  double refreshSeconds_;
};

}  // namespace gw::window
