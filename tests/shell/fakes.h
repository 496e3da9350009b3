/*
 * Stands in for the shell's display, device, window and platform interfaces with in-memory data,
 * so the shell runs in tests without real hardware. FakeDisplay answers every query from its
 * FakeAdapter list and records each CreateDevice attempt. It makes FakeDevices that count
 * creation, destruction, presents and resets into a DeviceLog. FakeWindows keeps windows in a map,
 * serves scripted events and counts paints and message boxes. FakePlatform builds the display
 * through a test-supplied factory and repoints its log at the platform's own, which outlives the
 * display.
 */
#pragma once
// Fake adapters, devices and windows for the shell's tests.
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/platform_types.h"
#include "shell/platform_types.h"

namespace gw::shell::testing {

// Per device type: the caps GetDeviceCaps hands out, and the back-buffer and depth formats the
// check calls accept.
struct FakeKind {
  DeviceCaps caps;
  std::set<Format> formats;         // back-buffer formats accepted (full screen and window)
  // D16 and D24S8 by default, so a depth format is found unless a test empties the set.
  std::set<Format> depthFormats{Format::D16, Format::D24S8};
};

struct FakeAdapter {
  AdapterIdentifier identifier;
  // A 1280x1024 X8R8G8B8 desktop at 60 Hz, whose size full-screen selection looks for among the
  // listed modes.
  DisplayMode desktop{1280, 1024, 60, Format::X8R8G8B8};
  std::vector<DisplayMode> modes;  // as EnumAdapterModes reports them
  std::map<DeviceType, FakeKind> kinds;
  MonitorHandle monitor = 0;
};

struct DeviceLog {
  int created = 0, destroyed = 0, presents = 0, resets = 0;
  std::vector<HRESULT> cooperative;  // results to hand out, front first; S_OK when empty
};

// The referenced log must outlive the device, since the destructor still writes to it.
class FakeDevice : public SaverDevice {
 public:
  FakeDevice(DeviceLog& log, PresentParameters pp) : log_(log), pp_(pp) { ++log_.created; }
  ~FakeDevice() override { ++log_.destroyed; }
  // Hands out queued results front first, then kS_OK once the queue is empty.
  HRESULT TestCooperativeLevel() override {
    if (log_.cooperative.empty()) return kS_OK;
    HRESULT hr = log_.cooperative.front();
    log_.cooperative.erase(log_.cooperative.begin());
    return hr;
  }
  HRESULT Reset(const PresentParameters&) override {
    ++log_.resets;
    return kS_OK;
  }
  HRESULT Present() override {
    ++log_.presents;
    return kS_OK;
  }
  // Reports the size and format from the present parameters it was created with.
  BackBufferDesc GetBackBufferDesc() override { return {pp_.width, pp_.height, pp_.backBufferFormat}; }

 private:
  DeviceLog& log_;
  PresentParameters pp_;
};

struct CreateCall {
  int adapter;
  DeviceType type;
  uint32_t behaviour;
  PresentParameters present;
};

class FakeDisplay : public DisplaySystem {
 public:
  std::vector<FakeAdapter> adapters;
  DeviceLog ownLog;
  DeviceLog* log = &ownLog;  // the platform points it at a log that outlives the display
  // Every CreateDevice call with its arguments, failed ones included.
  std::vector<CreateCall> calls;
  // Which creations fail (by the present parameters).
  std::function<bool(const PresentParameters&)> failCreate;

  int GetAdapterCount() override { return static_cast<int>(adapters.size()); }
  AdapterIdentifier GetAdapterIdentifier(int a) override { return adapters[a].identifier; }
  DisplayMode GetAdapterDisplayMode(int a) override { return adapters[a].desktop; }
  MonitorHandle GetAdapterMonitor(int a) override { return adapters[a].monitor; }
  // Returns only modes whose format equals the one asked for, duplicate sizes included, so
  // filtering and merging stay with the code under test.
  std::vector<DisplayMode> EnumAdapterModes(int a, Format f) override {
    std::vector<DisplayMode> out;
    for (const DisplayMode& m : adapters[a].modes) {
      if (m.format == f) out.push_back(m);
    }
    return out;
  }
  // An unknown device type gives false; otherwise the kind's caps are copied and stamped with the
  // adapter index and type.
  bool GetDeviceCaps(int a, DeviceType t, DeviceCaps* caps) override {
    auto it = adapters[a].kinds.find(t);
    if (it == adapters[a].kinds.end()) return false;
    *caps = it->second.caps;
    caps->adapterOrdinal = a;
    caps->type = t;
    return true;
  }
  // Decides by the back-buffer format alone; the display format and windowed flag do not change
  // the answer.
  bool CheckDeviceType(int a, DeviceType t, Format display, Format back, bool windowed) override {
    auto it = adapters[a].kinds.find(t);
    return it != adapters[a].kinds.end() && it->second.formats.count(back) != 0;
  }
  // Decides by the depth format alone.
  bool CheckDepthFormat(int a, DeviceType t, Format, Format, Format depth) override {
    auto it = adapters[a].kinds.find(t);
    return it != adapters[a].kinds.end() && it->second.depthFormats.count(depth) != 0;
  }
  HRESULT CreateDevice(int a, DeviceType t, WindowHandle, uint32_t behaviour, const PresentParameters& pp,
                       std::unique_ptr<SaverDevice>* device) override {
    // Recorded before the failure check, so tests can count failed attempts too; with no
    // failCreate every creation succeeds.
    calls.push_back({a, t, behaviour, pp});
    if (failCreate && failCreate(pp)) return kE_FAIL;
    *device = std::make_unique<FakeDevice>(*log, pp);
    return kS_OK;
  }
};

// A hardware adapter with the given X8R8G8B8 modes.
inline FakeAdapter HardwareAdapter(std::vector<std::pair<uint32_t, uint32_t>> sizes, MonitorHandle monitor = 1) {
  FakeAdapter a;
  a.identifier.description = "Fake GL adapter";
  // Byte 0 of the device id follows the monitor handle, so adapters made for different small
  // handles get different identifiers.
  a.identifier.deviceId[0] = static_cast<uint8_t>(monitor);
  a.identifier.deviceId[15] = 0xAB;
  a.monitor = monitor;
  for (auto [w, h] : sizes) a.modes.push_back({w, h, 60, Format::X8R8G8B8});
  FakeKind hal;
  // HAL gets transform and lighting plus a pure device; the SW kind below keeps default caps.
  hal.caps.hardwareTransformAndLight = true;
  hal.caps.pureDevice = true;
  hal.formats = {Format::X8R8G8B8, Format::A8R8G8B8};
  a.kinds[DeviceType::HAL] = hal;
  FakeKind sw;
  sw.formats = {Format::X8R8G8B8, Format::A8R8G8B8};
  a.kinds[DeviceType::SW] = sw;
  return a;
}

class FakeWindows : public WindowSystem {
 public:
  // One monitor whose rectangle is {0, 0, 1280, 1024}.
  std::vector<MonitorInfo> monitors{{"Fake adapter", "Fake monitor", 1, {0, 0, 1280, 1024}}};
  std::deque<SaverEvent> events;
  // Called when the event queue is empty (a test can script by frame count).
  std::function<void(FakeWindows&)> onIdle;
  struct Window {
    std::string kind;
    Rect rect;
    WindowHandle parent = 0;
  };
  std::map<WindowHandle, Window> windows;
  // Handles are handed out from 100 upward, one per created window.
  WindowHandle next = 100;
  int errorPaints = 0, blackPaints = 0;
  Rect lastBox;
  std::string lastText;
  std::vector<std::string> messageBoxes;
  bool failWindows = false;
  bool cursorShown = true;

  std::vector<MonitorInfo> EnumerateMonitors() override { return monitors; }
  // Returns 0 and records nothing while failWindows is set.
  WindowHandle Make(std::string kind, Rect r, WindowHandle parent = 0) {
    if (failWindows) return 0;
    windows[next] = {std::move(kind), r, parent};
    return next++;
  }
  WindowHandle CreateFullScreenWindow(MonitorHandle, const Rect& screen, const std::string&) override {
    return Make("fullscreen", screen);
  }
  WindowHandle CreatePreviewWindow(WindowHandle parent, const std::string&) override {
    return Make("preview", {0, 0, 152, 112}, parent);
  }
  // Keeps the host's own handle and records it with an 800 by 600 rectangle.
  WindowHandle AdoptHostWindow(WindowHandle host) override {
    if (failWindows) return 0;
    windows[host] = {"host", {0, 0, 800, 600}, 0};
    return host;
  }
  WindowHandle CreateTestWindow(const Rect& client, const std::string&) override { return Make("test", client); }
  void DestroyWindow(WindowHandle w) override { windows.erase(w); }
  // An unknown handle gives an empty rectangle; a known one gives its width and height at the
  // origin.
  Rect ClientRect(WindowHandle w) override {
    auto it = windows.find(w);
    if (it == windows.end()) return {};
    return {0, 0, it->second.rect.width(), it->second.rect.height()};
  }
  void PlaceTopmost(WindowHandle, const Rect&) override {}
  void ShowCursor(bool show) override { cursorShown = show; }
  bool PeekEvent(SaverEvent* e) override {
    // onIdle runs only on an empty queue, letting a test push events; if it pushes none, false is
    // returned.
    if (events.empty() && onIdle) onIdle(*this);
    if (events.empty()) return false;
    *e = events.front();
    events.pop_front();
    return true;
  }
  // Waiting does not count as an idle pass of the frame loop; it only takes time.
  bool WaitEvent(SaverEvent* e, int timeoutMs) override {
    if (events.empty()) {
      // Milliseconds become microseconds, so a 50 ms wait sleeps 50000 µs.
      usleep(static_cast<useconds_t>(timeoutMs) * 1000);
      return false;
    }
    *e = events.front();
    events.pop_front();
    return true;
  }
  void PaintErrorScreen(WindowHandle, const Rect&, const Rect& box, const std::string& text) override {
    ++errorPaints;
    lastBox = box;
    lastText = text;
  }
  void PaintBlack(WindowHandle) override { ++blackPaints; }
  void ShowMessageBox(WindowHandle, const std::string&, const std::string& text, bool) override {
    messageBoxes.push_back(text);
  }
};

class FakePlatform : public SaverPlatform {
 public:
  FakeWindows win;
  FakeDisplay* display = nullptr;  // owned by the shell once created
  DeviceLog log;                   // outlives the display
  std::function<std::unique_ptr<FakeDisplay>()> makeDisplay;
  std::string host;  // the XSCREENSAVER_WINDOW setting
  std::string lastError;  // why CreateDisplaySystem answers nothing

  WindowSystem& windows() override { return win; }
  // Without a factory there is no display. Otherwise the new display logs into this platform's
  // log, and a raw pointer is kept while ownership goes to the caller.
  std::unique_ptr<DisplaySystem> CreateDisplaySystem() override {
    if (!makeDisplay) return nullptr;
    auto d = makeDisplay();
    d->log = &log;
    display = d.get();
    return d;
  }
  std::string LastError() const override { return lastError; }
  // An empty setting is reported as null.
  const char* HostWindowSetting() override { return host.empty() ? nullptr : host.c_str(); }
  int priorityLowered = 0;
  void LowerPriority() override { ++priorityLowered; }
};

}  // namespace gw::shell::testing
