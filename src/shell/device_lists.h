#pragma once
// Adapter, device-kind and display-mode choice. Everything here works on the records and a
// DisplaySystem, so the rules are tested with fake adapters.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/hresult.h"
#include "shell/adapter_record.h"
#include "shell/platform_types.h"
#include "shell/monitor_record.h"
#include "shell/render_unit.h"

namespace gw::shell {

struct DeviceListOptions {
  bool useDepthBuffer = true;
  bool allowReference = false;
  unsigned minDepthBits = 16;
  unsigned minStencilBits = 0;
};

// The application's veto over a device kind / behaviour / back-buffer format.
using AcceptDeviceFn = std::function<HRESULT(const DeviceCaps&, uint32_t behaviour, Format backBuffer)>;

inline constexpr size_t kMaxCollectedModes = 100;
inline constexpr int kMaxAdapters = 9;

// The first depth format of D16, D15S1, D24X8, D24S8, D24X4S4, D32 whose bits admit the
// minimums and that the adapter accepts with that back buffer.
std::optional<Format> ChooseDepthFormat(DisplaySystem& display, int adapter, DeviceType type,
                                        Format adapterFormat, Format backBuffer,
                                        const DeviceListOptions& options);

// The first accepted vertex-processing behaviour for the caps (pure hardware, hardware,
// mixed, then software); nothing when the application accepts none.
std::optional<uint32_t> ChooseBehaviour(const DeviceCaps& caps, Format backBuffer,
                                        const AcceptDeviceFn& accept);

// One adapter's record: identity, desktop mode, and its device kinds with their modes.
AdapterRecord BuildAdapterRecord(DisplaySystem& display, int ordinal, const DeviceListOptions& options,
                                 const AcceptDeviceFn& accept);

// Links adapters to monitors by monitor handle and fills the adapter table (at most 9).
std::vector<AdapterRecord> BuildDeviceLists(DisplaySystem& display, std::vector<MonitorRecord>& monitors,
                                            const DeviceListOptions& options,
                                            const AcceptDeviceFn& accept);

// The last 640 x 480 mode, or the first 640 x 480 one in a 16-bit format; 0 without one.
int DefaultModeIndex(const std::vector<ModeRecord>& modes);

// The adapter of the first monitor whose adapter has a usable hardware device, else of
// the last with a usable software device, else -1. Full screen a device is usable with a
// mode of at least 640 x 400; `windowed`, with the desktop format (any screen size).
int ChooseAdapter(const std::vector<MonitorRecord>& monitors, const std::vector<AdapterRecord>& adapters,
                  bool windowed = false);

// Device kind for full screen (one with modes) / for a window; -1 when there is none.
int ChooseFullScreenKind(const AdapterRecord& adapter, bool allowReference);
int ChooseWindowedKind(const AdapterRecord& adapter, bool allowReference);

// The full-screen mode: the saved one if listed, else the automatic choice.
int ChooseFullScreenMode(const AdapterRecord& adapter, const DeviceKindRecord& kind);

// The mode to try after `current` failed; -1 when there is none.
int FallbackMode(const std::vector<ModeRecord>& modes, int current);

struct DeviceRequest {
  DisplaySystem* display = nullptr;
  WindowHandle focusWindow = 0;
  DeviceListOptions options;
  AcceptDeviceFn accept;                                 // for the windowed format choice
  std::function<HRESULT(SaverDevice&)> acceptCreated;    // the application's last word
};

// Creates a full-screen device for the unit's adapter, falling back to other modes. On
// success after a fallback, `*fellBack` is set and the adapter's saved mode is the one used.
HRESULT CreateFullScreenDevice(const DeviceRequest& request, AdapterRecord& adapter, RenderUnit& unit,
                               bool* fellBack);
HRESULT CreateWindowedDevice(const DeviceRequest& request, AdapterRecord& adapter, RenderUnit& unit);

// "HAL (pure hw vp): <adapter>", "SW (simulated hw vp)" and the like.
std::string DescribeDevice(DeviceType type, uint32_t behaviour, const std::string& adapterDescription);

}  // namespace gw::shell
