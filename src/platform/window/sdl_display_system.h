#pragma once
// Adapters, device kinds and modes on Linux: one adapter per SDL display. The hardware kind
// ("HAL") is a hardware GL driver; the software kind ("SW") is Mesa's software rasteriser,
// which is all there is when the GL renderer is a software one (or software rendering was
// forced). There is no reference rasteriser. Display modes come from SDL's mode list (32-bit
// modes); the depth formats are those every GL 3.3 context grants. Devices are GL devices
// in the shell's SDL windows.
#include <array>
#include <optional>
#include <string>

#include "platform/window/display_system.h"

namespace gw::window {

class SdlWindowSystem;

struct GlRendererInfo {
  bool available = false;  // a GL 3.3 core context could be made
  bool software = false;   // llvmpipe, softpipe, swrast
  std::string renderer;    // GL_RENDERER
  std::string vendor;      // GL_VENDOR
  std::string error;       // why no context could be made (the SDL call and its error)
};

// The 16 bytes under which the settings know the adapter of this renderer.
using AdapterId = std::array<uint8_t, 16>;
AdapterId AdapterIdOf(const GlRendererInfo& renderer);

// Asks a hidden window's GL context who renders (SDL's video must be running).
GlRendererInfo ProbeGlRenderer();
// The same before the saver starts SDL's video: starts it, asks, and shuts it down again,
// so that the GL driver can still be chosen afterwards. Nothing when there is no display.
GlRendererInfo ProbeGlRendererBeforeStart();

class SdlDisplaySystem final : public DisplaySystem {
 public:
  // `settingsId`, when given, is the adapter identity the settings use in place of the
  // renderer's own: that of the hardware driver while its rendering is turned off.
  SdlDisplaySystem(SdlWindowSystem& windows, GlRendererInfo renderer, std::optional<AdapterId> settingsId = {});

  int GetAdapterCount() override;
  AdapterIdentifier GetAdapterIdentifier(int adapter) override;
  DisplayMode GetAdapterDisplayMode(int adapter) override;
  MonitorHandle GetAdapterMonitor(int adapter) override;
  std::vector<DisplayMode> EnumAdapterModes(int adapter, Format format) override;
  bool GetDeviceCaps(int adapter, DeviceType type, DeviceCaps* caps) override;
  bool CheckDeviceType(int adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                       bool windowed) override;
  bool CheckDepthFormat(int adapter, DeviceType type, Format adapterFormat, Format backBufferFormat,
                        Format depthFormat) override;
  HRESULT CreateDevice(int adapter, DeviceType type, WindowHandle focusWindow, uint32_t behaviour,
                       const PresentParameters& present, std::unique_ptr<SaverDevice>* device) override;
  std::string LastError() const override { return lastError_; }

 private:
  bool Offers(DeviceType type) const;
  SdlWindowSystem& windows_;
  GlRendererInfo renderer_;
  std::optional<AdapterId> settingsId_;
  std::string lastError_;
};

// Maps an SDL pixel format to the nearest format of ours.
Format FormatFromSdl(uint32_t sdlPixelFormat);

}  // namespace gw::window
