#include "platform/window/sdl_saver_device.h"

#include <time.h>

namespace gw::window {

namespace {
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
constexpr double kPacedInterval = 1.0 / 60.0;
// Swaps that return faster than this many times in a row mean there is no vertical sync.
constexpr double kNoVsyncInterval = 0.004;
constexpr int kFastFramesToPace = 10;
}  // namespace

SdlSaverDevice::SdlSaverDevice(std::unique_ptr<gfx::Device> device) : device_(std::move(device)) {}

HRESULT SdlSaverDevice::TestCooperativeLevel() {
  switch (device_->Status()) {
    case gfx::DeviceStatus::Ok: return kS_OK;
    case gfx::DeviceStatus::Lost: return kE_DeviceLost;
    case gfx::DeviceStatus::NeedsReset: return kE_DeviceNotReset;
  }
  return kS_OK;
}

HRESULT SdlSaverDevice::Reset(const PresentParameters& present) {
  const uint32_t w = present.windowed ? 0 : present.width;
  const uint32_t h = present.windowed ? 0 : present.height;
  return device_->Reset(w, h) == gfx::DeviceStatus::Ok ? kS_OK : kE_ResetFailed;
}

HRESULT SdlSaverDevice::Present() {
  gfx::DeviceStatus status = device_->Present();
  double now = Now();
  if (!pacing_) {
    fastFrames_ = (lastPresent_ > 0 && now - lastPresent_ < kNoVsyncInterval) ? fastFrames_ + 1 : 0;
    pacing_ = fastFrames_ >= kFastFramesToPace;
  }
  if (pacing_ && lastPresent_ > 0) {
    double wait = kPacedInterval - (now - lastPresent_);
    if (wait > 0) {
      timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<time_t>(wait)) * 1e9)};
      nanosleep(&ts, nullptr);
      now = Now();
    }
  }
  lastPresent_ = now;
  return status == gfx::DeviceStatus::Ok ? kS_OK : kE_DeviceLost;
}

BackBufferDesc SdlSaverDevice::GetBackBufferDesc() {
  return {device_->BackBufferWidth(), device_->BackBufferHeight(), Format::X8R8G8B8};
}

}  // namespace gw::window
