/*
 * Wraps a GL device and its SDL window as a saver device: the device's status, reset and present
 * results become HRESULT codes, and swap-wait changes go through the window's own GL context.
 */
#include "platform/window/sdl_saver_device.h"

#include <SDL.h>

#include "platform/gfx/gl/gl_devices.h"

namespace gw::window {

SdlSaverDevice::SdlSaverDevice(std::unique_ptr<gfx::Device> device, SDL_Window* window, void* context,
                               bool swapWaits, double refreshSeconds)
    : device_(std::move(device)),
      window_(window),
      context_(context),
      swapWaits_(swapWaits),
      refreshSeconds_(refreshSeconds) {}

HRESULT SdlSaverDevice::TestCooperativeLevel() {
  switch (device_->Status()) {
    case gfx::DeviceStatus::Ok: return kS_OK;
    case gfx::DeviceStatus::Lost: return kE_DeviceLost;
    case gfx::DeviceStatus::NeedsReset: return kE_DeviceNotReset;
  }
  // A status outside the three listed ones counts as OK.
  return kS_OK;
}

HRESULT SdlSaverDevice::Reset(const PresentParameters& present) {
  // A windowed reset passes 0 by 0 instead of the requested size.
  const uint32_t w = present.windowed ? 0 : present.width;
  const uint32_t h = present.windowed ? 0 : present.height;
  return device_->Reset(w, h) == gfx::DeviceStatus::Ok ? kS_OK : kE_ResetFailed;
}

HRESULT SdlSaverDevice::Present() {
  // Any failed present is reported as a lost device.
  return device_->Present() == gfx::DeviceStatus::Ok ? kS_OK : kE_DeviceLost;
}

bool SdlSaverDevice::SetSwapWait(bool wait) {
  // Without a current context nothing changes, and the swap-wait state already held is answered.
  if (!window_ || !context_ || SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    return swapWaits_;
  }
  swapWaits_ = gfx::SetWindowSwapWait(wait);
  return swapWaits_;
}

BackBufferDesc SdlSaverDevice::GetBackBufferDesc() {
  return {device_->BackBufferWidth(), device_->BackBufferHeight(), Format::X8R8G8B8};
}

}  // namespace gw::window
