/*
 * Builds, for each display adapter, the device kinds it offers (hardware, software and optionally
 * reference) and the full-screen modes each kind can run. It then picks an adapter, a kind and a
 * mode from those records and creates devices, stepping down to other modes when creation fails.
 * BuildDeviceLists calls BuildAdapterRecord for each ordinal and links adapters to monitors by
 * monitor handle. The Choose functions only read the records; the two Create functions write the
 * chosen kind, any saved mode and the unit's present parameters and device. The application's
 * accept callbacks can refuse a vertex-processing behaviour, or a created device, at each step.
 */
#include "shell/device_lists.h"

#include <algorithm>

namespace gw::shell {

namespace {

// Tried in this order; the first one the display accepts that meets the minimum bits wins. With
// minDepthBits 24 and minStencilBits 8, every entry before D24S8 is skipped.
struct DepthCandidate {
  Format format;
  unsigned depthBits, stencilBits;
};
constexpr DepthCandidate kDepthCandidates[] = {
    {Format::D16, 16, 0},   {Format::D15S1, 15, 1},   {Format::D24X8, 24, 0},
    {Format::D24S8, 24, 8}, {Format::D24X4S4, 24, 4}, {Format::D32, 32, 0},
};

// The order in which kinds are built and stored; REF is skipped unless reference devices are
// allowed.
constexpr DeviceType kKindOrder[] = {DeviceType::HAL, DeviceType::SW, DeviceType::REF};

// 64-bit, so width times height cannot overflow.
uint64_t Area(const ModeRecord& m) { return uint64_t{m.width} * m.height; }

// A format this kind runs full screen, with the behaviour and depth format found for it.
struct ConfirmedFormat {
  Format format;
  uint32_t behaviour;
  Format depth;
};

}  // namespace

std::optional<Format> ChooseDepthFormat(DisplaySystem& display, int adapter, DeviceType type,
                                        Format adapterFormat, Format backBuffer,
                                        const DeviceListOptions& options) {
  for (const DepthCandidate& c : kDepthCandidates) {
    if (options.minDepthBits > c.depthBits || options.minStencilBits > c.stencilBits) continue;
    if (display.CheckDepthFormat(adapter, type, adapterFormat, backBuffer, c.format)) return c.format;
  }
  return std::nullopt;
}

std::optional<uint32_t> ChooseBehaviour(const DeviceCaps& caps, Format backBuffer,
                                        const AcceptDeviceFn& accept) {
  // With no accept callback, every behaviour is taken. Without hardware transform and lighting,
  // only software vertex processing is tried. nullopt means the callback refused even that.
  auto ok = [&](uint32_t flags) { return !accept || Succeeded(accept(caps, flags, backBuffer)); };
  if (caps.hardwareTransformAndLight) {
    if (caps.pureDevice && ok(kHardwareVertexProcessing | kPureDevice)) {
      return kHardwareVertexProcessing | kPureDevice;
    }
    if (ok(kHardwareVertexProcessing)) return kHardwareVertexProcessing;
    if (ok(kMixedVertexProcessing)) return kMixedVertexProcessing;
  }
  if (ok(kSoftwareVertexProcessing)) return kSoftwareVertexProcessing;
  return std::nullopt;
}

AdapterRecord BuildAdapterRecord(DisplaySystem& display, int ordinal, const DeviceListOptions& options,
                                 const AcceptDeviceFn& accept) {
  AdapterRecord adapter;
  adapter.identifier = display.GetAdapterIdentifier(ordinal);
  adapter.desktopMode = display.GetAdapterDisplayMode(ordinal);

  // Modes of at least 640 x 400, one per size and format (refresh rates ignored).
  std::vector<ModeRecord> modes;
  // The desktop format goes first, so formats.front() is the desktop format that windowedOk tests
  // below.
  std::vector<Format> formats{adapter.desktopMode.format};
  for (const DisplayMode& m : display.EnumAdapterModes(ordinal, Format::X8R8G8B8)) {
    // The cap counts distinct modes kept, not modes seen.
    if (modes.size() >= kMaxCollectedModes) break;
    if (m.width < 640 || m.height < 400) continue;
    bool dup = std::any_of(modes.begin(), modes.end(), [&](const ModeRecord& k) {
      return k.width == m.width && k.height == m.height && k.format == m.format;
    });
    if (dup) continue;
    modes.push_back({m.width, m.height, m.format, 0, Format::Unknown});
    if (std::find(formats.begin(), formats.end(), m.format) == formats.end()) formats.push_back(m.format);
  }
  // Sorts by width, then height, then higher format value first among equal sizes.
  std::stable_sort(modes.begin(), modes.end(), [](const ModeRecord& a, const ModeRecord& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return static_cast<uint32_t>(a.format) > static_cast<uint32_t>(b.format);
  });

  for (DeviceType type : kKindOrder) {
    if (type == DeviceType::REF && !options.allowReference) continue;
    DeviceKindRecord kind;
    kind.type = type;
    kind.typeName = DeviceTypeName(type);
    // A kind whose caps cannot be read is left out. hasHardware and hasSoftware are set as soon as
    // the type check passes, even if no behaviour or depth format is then found.
    if (!display.GetDeviceCaps(ordinal, type, &kind.caps)) continue;
    std::vector<ConfirmedFormat> confirmed;
    for (Format f : formats) {
      if (!display.CheckDeviceType(ordinal, type, f, f, /*windowed=*/false)) continue;
      if (type == DeviceType::HAL) adapter.hasHardware = true;
      if (type == DeviceType::SW) adapter.hasSoftware = true;
      auto behaviour = ChooseBehaviour(kind.caps, f, accept);
      if (!behaviour) continue;
      Format depth = Format::Unknown;
      if (options.useDepthBuffer) {
        auto d = ChooseDepthFormat(display, ordinal, type, f, f, options);
        if (!d) continue;
        depth = *d;
      }
      confirmed.push_back({f, *behaviour, depth});
    }
    // Each mode is paired with a confirmed format equal to its own, up to kMaxModes entries.
    for (const ModeRecord& m : modes) {
      for (const ConfirmedFormat& c : confirmed) {
        if (c.format != m.format || kind.modes.size() >= DeviceKindRecord::kMaxModes) continue;
        kind.modes.push_back({m.width, m.height, m.format, c.behaviour, c.depth});
      }
    }
    kind.chosenMode = DefaultModeIndex(kind.modes);
    kind.windowedOk = std::any_of(confirmed.begin(), confirmed.end(), [&](const ConfirmedFormat& c) {
      return c.format == formats.front();
    });
    // A kind without full-screen modes still draws in a window (a screen smaller than
    // 640 x 400 has no such modes); only modes make it usable full screen.
    if ((kind.modes.empty() && !kind.windowedOk) || adapter.deviceKinds.size() >= AdapterRecord::kMaxKinds) continue;
    // Usable here means the kind has full-screen modes; ChooseAdapter tests these flags for full
    // screen.
    if (!kind.modes.empty() && type == DeviceType::HAL) adapter.hardwareUsable = true;
    if (!kind.modes.empty() && type == DeviceType::SW) adapter.softwareUsable = true;
    adapter.deviceKinds.push_back(std::move(kind));
  }
  return adapter;
}

std::vector<AdapterRecord> BuildDeviceLists(DisplaySystem& display, std::vector<MonitorRecord>& monitors,
                                            const DeviceListOptions& options,
                                            const AcceptDeviceFn& accept) {
  std::vector<AdapterRecord> adapters;
  // Adapters are stored in ordinal order, so an adapter's index equals its ordinal. A zero monitor
  // handle never matches, and only the first matching monitor is linked.
  int count = std::min(display.GetAdapterCount(), kMaxAdapters);
  for (int i = 0; i < count; ++i) {
    AdapterRecord adapter = BuildAdapterRecord(display, i, options, accept);
    MonitorHandle handle = display.GetAdapterMonitor(i);
    for (size_t m = 0; m < monitors.size(); ++m) {
      if (handle != 0 && monitors[m].monitorHandle == handle) {
        adapter.monitorIndex = static_cast<int>(m);
        monitors[m].adapterIndex = i;
        // The adapter's own name is the better one to show for the monitor.
        if (!adapter.identifier.description.empty()) monitors[m].adapterName = adapter.identifier.description;
        break;
      }
    }
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

// Returns the last 640 x 480 mode, or stops at the first 16-bit one. With 640 x 480 at index 2
// (X8R8G8B8) and index 3 (R5G6B5), index 2 is taken, then index 3 and the loop stops. Returns 0
// when there is no such mode or the list is empty.
int DefaultModeIndex(const std::vector<ModeRecord>& modes) {
  int chosen = 0;
  for (size_t i = 0; i < modes.size(); ++i) {
    const ModeRecord& m = modes[i];
    if (m.width != 640 || m.height != 480) continue;
    chosen = static_cast<int>(i);
    if (m.format == Format::R5G6B5 || m.format == Format::X1R5G5B5 || m.format == Format::A1R5G5B5) break;
  }
  return chosen;
}

// A window needs windowedOk; full screen needs at least one mode.
static int FindKind(const AdapterRecord& adapter, DeviceType type, bool windowed) {
  for (size_t k = 0; k < adapter.deviceKinds.size(); ++k) {
    const DeviceKindRecord& kind = adapter.deviceKinds[k];
    if (kind.type == type && (windowed ? kind.windowedOk : !kind.modes.empty())) return static_cast<int>(k);
  }
  return -1;
}

// Walks monitors in order and returns the first adapter with a hardware kind fit for the use.
// Failing that, it returns the last adapter with a fitting software kind, or -1 when none fits.
// Adapters linked to no monitor are never chosen.
int ChooseAdapter(const std::vector<MonitorRecord>& monitors, const std::vector<AdapterRecord>& adapters,
                  bool windowed) {
  int software = -1;
  for (const MonitorRecord& monitor : monitors) {
    int a = monitor.adapterIndex;
    if (a < 0 || a >= static_cast<int>(adapters.size())) continue;
    const AdapterRecord& adapter = adapters[a];
    const bool hardware = windowed ? FindKind(adapter, DeviceType::HAL, true) >= 0 : adapter.hardwareUsable;
    if (hardware) return a;
    if (windowed ? FindKind(adapter, DeviceType::SW, true) >= 0 : adapter.softwareUsable) software = a;
  }
  return software;
}

// HAL unless hardware is disabled, then SW, then REF only when allowed; -1 when none fits the use.
static int ChooseKind(const AdapterRecord& adapter, bool allowReference, bool windowed) {
  int k = -1;
  if (!adapter.disableHardware) k = FindKind(adapter, DeviceType::HAL, windowed);
  if (k < 0) k = FindKind(adapter, DeviceType::SW, windowed);
  if (k < 0 && allowReference) k = FindKind(adapter, DeviceType::REF, windowed);
  return k;
}

int ChooseFullScreenKind(const AdapterRecord& adapter, bool allowReference) {
  return ChooseKind(adapter, allowReference, false);
}

int ChooseWindowedKind(const AdapterRecord& adapter, bool allowReference) {
  return ChooseKind(adapter, allowReference, true);
}

int ChooseFullScreenMode(const AdapterRecord& adapter, const DeviceKindRecord& kind) {
  const auto& modes = kind.modes;
  // An exact match for the saved size and format wins first.
  if (adapter.savedWidth != 0) {
    for (size_t i = 0; i < modes.size(); ++i) {
      if (modes[i].width == adapter.savedWidth && modes[i].height == adapter.savedHeight &&
          modes[i].format == adapter.savedFormat) {
        return static_cast<int>(i);
      }
    }
  }
  int best = -1;
  if (kind.type == DeviceType::SW) {
    // The software rasteriser gets the smallest screen, in 16 bits where it can.
    for (size_t i = 0; i < modes.size(); ++i) {
      // The software kind skips 400-high modes and takes the lowest height, moving to a 16-bit
      // mode at the same height.
      if (modes[i].height == 400) continue;
      if (best < 0 || modes[i].height < modes[best].height ||
          (modes[i].height == modes[best].height && !Is16Bit(modes[best].format) && Is16Bit(modes[i].format))) {
        best = static_cast<int>(i);
      }
    }
  } else {
    // Other kinds want the desktop size, taking its first 32-bit mode, or else its first mode of
    // any format. Index 0 is used when nothing matched.
    for (size_t i = 0; i < modes.size(); ++i) {
      if (modes[i].width != adapter.desktopMode.width || modes[i].height != adapter.desktopMode.height) continue;
      if (Is32Bit(modes[i].format)) return static_cast<int>(i);
      if (best < 0) best = static_cast<int>(i);
    }
  }
  return best < 0 ? 0 : best;
}

// From a 32-bit mode, a mode of the same size in another format is tried first. Otherwise a mode
// of strictly smaller area is picked. -1 means none is smaller, which ends the retries.
int FallbackMode(const std::vector<ModeRecord>& modes, int current) {
  if (current < 0 || current >= static_cast<int>(modes.size())) return -1;
  const ModeRecord& c = modes[current];
  if (Is32Bit(c.format)) {
    for (size_t i = 0; i < modes.size(); ++i) {
      if (static_cast<int>(i) != current && modes[i].width == c.width && modes[i].height == c.height &&
          modes[i].format != c.format) {
        return static_cast<int>(i);
      }
    }
  }
  int cand = -1;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (static_cast<int>(i) == current) continue;
    const ModeRecord& m = modes[i];
    if (Area(m) >= Area(c)) continue;
    uint64_t candArea = cand < 0 ? 0 : Area(modes[cand]);
    bool cand32 = cand >= 0 && Is32Bit(modes[cand].format);
    if ((!cand32 || Area(m) >= candArea) && (candArea < Area(m) || (!cand32 && Is32Bit(m.format)))) {
      cand = static_cast<int>(i);
    }
  }
  return cand;
}

HRESULT CreateFullScreenDevice(const DeviceRequest& request, AdapterRecord& adapter, RenderUnit& unit,
                               bool* fellBack) {
  // Cleared first, so it is false on every failure. ChooseFullScreenKind only returns kinds with
  // modes, so kind.modes is never empty below.
  if (fellBack) *fellBack = false;
  if (adapter.deviceKinds.empty()) return kE_FAIL;
  int k = ChooseFullScreenKind(adapter, request.options.allowReference);
  if (k < 0) return kE_NoHardwareDevice;
  adapter.chosenKind = k;
  const DeviceKindRecord& kind = adapter.deviceKinds[k];
  int mode = ChooseFullScreenMode(adapter, kind);
  HRESULT hr = kE_FAIL;
  // Each fallback is strictly smaller or a one-time format switch; the bound is a guard.
  for (size_t attempt = 0; attempt <= 2 * kind.modes.size() + 1; ++attempt) {
    const ModeRecord& m = kind.modes[mode];
    PresentParameters pp;
    pp.width = m.width;
    pp.height = m.height;
    pp.backBufferFormat = m.format;
    pp.backBufferCount = 1;
    pp.swapEffect = SwapEffect::Discard;
    pp.deviceWindow = adapter.window;
    pp.windowed = false;
    pp.autoDepthStencil = request.options.useDepthBuffer;
    pp.depthStencilFormat = request.options.useDepthBuffer ? m.depthFormat : Format::Unknown;
    pp.interval = PresentInterval::One;

    // The unit's fields describe the latest attempt even when it fails.
    unit.adapterOrdinal = unit.adapterIndex;
    unit.deviceType = kind.type;
    unit.behaviour = m.behaviour;
    unit.present = pp;
    std::unique_ptr<SaverDevice> device;
    hr = request.display->CreateDevice(unit.adapterOrdinal, kind.type, request.focusWindow, m.behaviour, pp,
                                       &device);
    if (Succeeded(hr) && device && request.acceptCreated) {
      hr = request.acceptCreated(*device);
      if (Failed(hr)) device.reset();
    }
    if (Succeeded(hr) && device) {
      unit.device = std::move(device);
      // A success after a fallback is stored as the adapter's saved mode.
      if (attempt > 0) {
        adapter.savedWidth = m.width;
        adapter.savedHeight = m.height;
        adapter.savedFormat = m.format;
        if (fellBack) *fellBack = true;
      }
      return hr;
    }
    // A success that produced no device counts as failure, so the fallback runs.
    if (Succeeded(hr)) hr = kE_FAIL;
    mode = FallbackMode(kind.modes, mode);
    if (mode < 0) break;
  }
  return hr;
}

// Tries back-buffer formats in order, starting with the desktop format. The first one that passes
// the type check, the behaviour and the depth format gets one CreateDevice call, and its result is
// returned even on failure. kE_FAIL means no format passed.
HRESULT CreateWindowedDevice(const DeviceRequest& request, AdapterRecord& adapter, RenderUnit& unit) {
  int k = ChooseWindowedKind(adapter, request.options.allowReference);
  if (k < 0) return kE_NoHardwareDevice;
  adapter.chosenKind = k;
  const DeviceKindRecord& kind = adapter.deviceKinds[k];
  const Format desktop = adapter.desktopMode.format;
  const Format candidates[] = {desktop, Format::A8R8G8B8, Format::X8R8G8B8, Format::A1R5G5B5, Format::R5G6B5};
  DisplaySystem& display = *request.display;
  for (Format f : candidates) {
    if (!display.CheckDeviceType(unit.adapterIndex, kind.type, desktop, f, /*windowed=*/true)) continue;
    auto behaviour = ChooseBehaviour(kind.caps, f, request.accept);
    if (!behaviour) continue;
    Format depth = Format::Unknown;
    if (request.options.useDepthBuffer) {
      auto d = ChooseDepthFormat(display, unit.adapterIndex, kind.type, desktop, f, request.options);
      if (!d) continue;
      depth = *d;
    }
    PresentParameters pp;
    pp.backBufferFormat = f;
    pp.backBufferCount = 1;
    pp.swapEffect = SwapEffect::Copy;
    pp.deviceWindow = adapter.window;
    pp.windowed = true;
    pp.autoDepthStencil = request.options.useDepthBuffer;
    pp.depthStencilFormat = depth;
    pp.interval = PresentInterval::Default;
    unit.adapterOrdinal = unit.adapterIndex;
    unit.deviceType = kind.type;
    unit.behaviour = *behaviour;
    unit.present = pp;
    std::unique_ptr<SaverDevice> device;
    HRESULT hr = display.CreateDevice(unit.adapterOrdinal, kind.type, request.focusWindow, *behaviour, pp, &device);
    if (Succeeded(hr) && device && request.acceptCreated) {
      hr = request.acceptCreated(*device);
      if (Failed(hr)) device.reset();
    }
    if (Succeeded(hr) && !device) hr = kE_FAIL;
    if (Succeeded(hr)) unit.device = std::move(device);
    return hr;
  }
  return kE_FAIL;
}

// Non-HAL kinds are labelled "simulated" for hardware and mixed processing. Only HAL appends the
// adapter name, cut to 299 characters; DescribeDevices then cuts the whole text to 89.
std::string DescribeDevice(DeviceType type, uint32_t behaviour, const std::string& adapterDescription) {
  const bool hal = type == DeviceType::HAL;
  std::string text = DeviceTypeName(type);
  if ((behaviour & kHardwareVertexProcessing) && (behaviour & kPureDevice)) {
    text += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
  } else if (behaviour & kHardwareVertexProcessing) {
    text += hal ? " (hw vp)" : " (simulated hw vp)";
  } else if (behaviour & kMixedVertexProcessing) {
    text += hal ? " (mixed vp)" : " (simulated mixed vp)";
  } else if (behaviour & kSoftwareVertexProcessing) {
    text += " (sw vp)";
  }
  if (hal) {
    text += ": ";
    text += adapterDescription.substr(0, 299);
  }
  return text;
}

}  // namespace gw::shell
