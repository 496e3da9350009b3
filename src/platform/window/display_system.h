#pragma once
// The display platform as the shell sees it: monitors, adapters, their device kinds, modes
// and format checks, and device creation. The SDL/GL implementation answers from the real
// displays; tests answer from fake adapters.
#include <memory>
#include <string>
#include <vector>

#include "base/hresult.h"
#include "platform/window/display_types.h"

namespace gw::window {

// Results of SaverDevice::TestCooperativeLevel besides S_OK.
constexpr HRESULT kE_DeviceLost = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT kE_DeviceNotReset = static_cast<HRESULT>(0x88760869u);

// One device presenting to one window.
class SaverDevice {
 public:
  virtual ~SaverDevice() = default;
  // S_OK, kE_DeviceLost (wait) or kE_DeviceNotReset (Reset now).
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(const PresentParameters& present) = 0;
  virtual HRESULT Present() = 0;
  virtual BackBufferDesc GetBackBufferDesc() = 0;
  // Makes this device's context current for drawing.
  virtual void MakeCurrent() {}
  // The drawing device behind it, for the application; null for devices that cannot draw.
  virtual void* gfxDevice() { return nullptr; }
  // Whether Present waits for the display's refresh, as far as the driver says, and the
  // refresh period in seconds (0: unknown).
  virtual bool SwapWaits() const { return false; }
  virtual double RefreshSeconds() const { return 0; }
  // Asks Present to wait for the refresh or not; answers whether Present now waits.
  virtual bool SetSwapWait(bool wait) { return false; }
};

class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;
  virtual int GetAdapterCount() = 0;
  virtual AdapterIdentifier GetAdapterIdentifier(int adapter) = 0;
  virtual DisplayMode GetAdapterDisplayMode(int adapter) = 0;
  virtual MonitorHandle GetAdapterMonitor(int adapter) = 0;
  // The modes of the given format (refresh rates included, duplicates possible).
  virtual std::vector<DisplayMode> EnumAdapterModes(int adapter, Format format) = 0;
  // False when the adapter offers no device of that type.
  virtual bool GetDeviceCaps(int adapter, DeviceType type, DeviceCaps* caps) = 0;
  virtual bool CheckDeviceType(int adapter, DeviceType type, Format displayFormat,
                               Format backBufferFormat, bool windowed) = 0;
  // Whether the depth format works as a depth-stencil surface with that back buffer.
  virtual bool CheckDepthFormat(int adapter, DeviceType type, Format adapterFormat,
                                Format backBufferFormat, Format depthFormat) = 0;
  virtual HRESULT CreateDevice(int adapter, DeviceType type, WindowHandle focusWindow,
                               uint32_t behaviour, const PresentParameters& present,
                               std::unique_ptr<SaverDevice>* device) = 0;
  // Why the last CreateDevice failed: the GL call and its error text (empty when unknown).
  virtual std::string LastError() const { return {}; }
};

}  // namespace gw::window
