// The device side of CD3DScreensaver: starting and releasing the render units, the frame,
// the frame-rate text and the error screen.
#include <algorithm>
#include <cstdio>

#include "platform/config/config_store.h"
#include "shell/d3d_screensaver.h"
#include "shell/error_box.h"
#include "shell/screen_settings.h"

namespace gw::shell {

namespace {

// "<what> failed (0x8200000E)".
std::string CodeCause(const std::string& what, HRESULT hr) {
  // Sixteen bytes hold "0x", eight hex digits and the terminator. The cast prints a negative code
  // as its unsigned bit pattern rather than with a minus sign.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return what + " failed (" + code + ")";
}

}  // namespace

// Builds the cause text that goes to SetError. The display system's own last error is appended
// only when one exists, giving "creating the windowed device failed (0x...): <detail>".
std::string CD3DScreensaver::DeviceFailureCause(const char* kind, HRESULT hr) const {
  std::string cause = CodeCause(std::string("creating the ") + kind + " device", hr);
  if (display_) {
    if (const std::string detail = display_->LastError(); !detail.empty()) cause += ": " + detail;
  }
  return cause;
}

// The request carries a raw display pointer and lambdas that capture this, so the application's
// AcceptDevice and AcceptCreatedDevice overrides get to judge behaviours and created devices. The
// request must not outlive this object.
DeviceRequest CD3DScreensaver::MakeDeviceRequest() {
  DeviceRequest request;
  request.display = display_.get();
  request.focusWindow = mainWindow_;
  request.options.useDepthBuffer = useDepthBuffer_;
  request.options.allowReference = allowReference_;
  request.accept = [this](const DeviceCaps& caps, uint32_t behaviour, Format f) {
    return AcceptDevice(caps, behaviour, f);
  };
  request.acceptCreated = [this](SaverDevice& device) { return AcceptCreatedDevice(device); };
  return request;
}

// Returns kE_FAIL before any indexing when there is no display or the unit's adapter index lies
// outside adapters_. unitIndex itself is not checked: callers pass the index of the unit they just
// appended.
HRESULT CD3DScreensaver::CreateFullScreenDevice(int unitIndex) {
  RenderUnit& unit = units_[unitIndex];
  if (!display_ || unit.adapterIndex < 0 || unit.adapterIndex >= static_cast<int>(adapters_.size())) {
    return kE_FAIL;
  }
  AdapterRecord& adapter = adapters_[unit.adapterIndex];
  bool fellBack = false;
  HRESULT hr = gw::shell::CreateFullScreenDevice(MakeDeviceRequest(), adapter, unit, &fellBack);
  // fellBack is true only when a mode after the first attempt worked. The adapter's saved width,
  // height and format then hold that mode, and ChooseFullScreenMode tries it first. The mode is
  // written only when there is a key path and the adapter maps to a monitor.
  if (Succeeded(hr) && fellBack && !registryKeyPath_.empty() && adapter.monitorIndex >= 0) {
    // Remember the mode that worked, so the next start goes straight to it.
    config::ConfigStore store = config::ConfigStore::OpenDefault();
    WriteSavedMode(store.data(), registryKeyPath_, adapter.monitorIndex, adapter);
    store.Save();
  }
  return hr;
}

HRESULT CD3DScreensaver::CreateWindowedDevice(int unitIndex) {
  RenderUnit& unit = units_[unitIndex];
  if (!display_ || unit.adapterIndex < 0 || unit.adapterIndex >= static_cast<int>(adapters_.size())) {
    return kE_FAIL;
  }
  // The device window comes from adapters_[...].window, which Start3DEnvironment sets before this
  // call.
  return gw::shell::CreateWindowedDevice(MakeDeviceRequest(), adapters_[unit.adapterIndex], unit);
}

// Device and resource failures set the error flag, but the method still returns kS_OK; callers
// learn of them through errorFlag(). Preview and Windowed modes make one unit on the main window.
// Other modes make one unit for each monitor whose adapter plays.
HRESULT CD3DScreensaver::Start3DEnvironment() {
  if (mode_ == SaverMode::Preview || mode_ == SaverMode::Windowed) {
    windowed_ = true;
    // In a window, the current screen rect and the whole-screen rect are both the main window's
    // client area.
    wholeScreenRect_ = currentScreenRect_ = windows_.ClientRect(mainWindow_);
    int a = ChooseAdapter(/*windowed=*/true);
    if (a < 0) {
      SetError(kE_CreateDevice, "no display has an OpenGL device that can draw in a window");
    } else {
      adapters_[a].window = mainWindow_;
      units_.emplace_back();
      units_.back().adapterIndex = a;
      // The unit is appended first because CreateWindowedDevice takes an index. It is popped on
      // failure, so units_ holds only units that got a device.
      if (HRESULT hr = CreateWindowedDevice(static_cast<int>(units_.size()) - 1); Failed(hr)) {
        units_.pop_back();
        SetError(mode_ == SaverMode::Preview ? kE_NoPreview : kE_CreateDevice, DeviceFailureCause("windowed", hr));
      }
    }
  } else {
    windowed_ = false;
    int chosen = ChooseAdapter();
    // With a single screen, every adapter is blacked here and the chosen one is restored below.
    // With every screen playing, the stored leaveBlack flags are kept, unless all of them are set.
    if (singleScreen_) {
      // One screen shows the saver; the others stay black.
      for (AdapterRecord& a : adapters_) a.leaveBlack = true;
    } else if (chosen >= 0 && std::all_of(adapters_.begin(), adapters_.end(),
                                          [](const AdapterRecord& a) { return a.leaveBlack; })) {
      // Every screen left black would show nothing at all: the picked screen plays.
      adapters_[chosen].leaveBlack = false;
    }
    // With no usable adapter the error is set, but the monitor loop below still runs.
    if (chosen < 0) {
      SetError(kE_NoCompatibleDevices, UnusableAdaptersCause());
    } else if (singleScreen_) {
      adapters_[chosen].leaveBlack = false;
    }
    for (MonitorRecord& monitor : monitors_) {
      int a = monitor.adapterIndex;
      if (a < 0 || a >= static_cast<int>(adapters_.size())) continue;
      AdapterRecord& adapter = adapters_[a];
      // An adapter with hardware disabled, no usable software kind and no reference devices
      // allowed has nothing to draw with, so its screen stays black.
      if (adapter.disableHardware && !adapter.softwareUsable && !allowReference_) adapter.leaveBlack = true;
      if (adapter.leaveBlack || adapter.deviceKinds.empty()) continue;
      adapter.window = monitor.window;
      units_.emplace_back();
      units_.back().adapterIndex = a;
      // Same append-then-pop as in the windowed branch. One screen's failure does not stop units
      // from being made for the other monitors.
      if (HRESULT hr = CreateFullScreenDevice(static_cast<int>(units_.size()) - 1); Failed(hr)) {
        units_.pop_back();
        SetError(kE_CreateDevice, DeviceFailureCause("full-screen", hr));
      }
    }
  }

  // Every monitor window is raised over its screen, the black ones included. wholeScreenRect_ is
  // the bounding box of only the screens that got a unit: units on (0,0,1920,1080) and
  // (1920,0,3200,1024) give (0,0,3200,1080).
  if (!windowed_) {
    bool any = false;
    for (const MonitorRecord& monitor : monitors_) {
      if (monitor.window != 0) windows_.PlaceTopmost(monitor.window, monitor.screenRect);
      bool hasUnit = std::any_of(units_.begin(), units_.end(), [&](const RenderUnit& u) {
        return u.adapterIndex >= 0 && u.adapterIndex == monitor.adapterIndex;
      });
      if (!hasUnit) continue;
      const Rect& r = monitor.screenRect;
      if (!any) {
        wholeScreenRect_ = r;
        any = true;
      } else {
        wholeScreenRect_ = {std::min(wholeScreenRect_.left, r.left), std::min(wholeScreenRect_.top, r.top),
                            std::max(wholeScreenRect_.right, r.right),
                            std::max(wholeScreenRect_.bottom, r.bottom)};
      }
    }
  }

  // After an error no device resources are made; the frame loop shows the error screen, which
  // releases the units.
  if (errorFlag_) {
    input_.ResetMouseMoves();
    return kS_OK;
  }
  // Each unit is selected first, so the resource callbacks see its device and screen.
  // resourcesCreated and resourcesReset record which steps succeeded, so Release3DEnvironment
  // undoes only those. A failed step sets the error and moves on to the next unit.
  for (size_t i = 0; i < units_.size(); ++i) {
    SelectRenderUnit(static_cast<int>(i));
    if (HRESULT hr = CreateDeviceResources(); Failed(hr)) {
      SetError(kE_CreateDeviceResources, CodeCause("CreateDeviceResources", hr));
      continue;
    }
    units_[i].resourcesCreated = true;
    if (HRESULT hr = ResetDeviceResources(); Failed(hr)) {
      SetError(kE_CreateDeviceResources, CodeCause("ResetDeviceResources", hr));
      continue;
    }
    units_[i].resourcesReset = true;
  }
  DescribeDevices();
  ConfigurePacing();
  input_.ResetMouseMoves();
  return kS_OK;
}

// Undoes Start3DEnvironment unit by unit, with each unit selected. Volatile resources go before
// device resources, and the device itself goes last. currentDevice_ is cleared because it pointed
// at a device just destroyed.
void CD3DScreensaver::Release3DEnvironment() {
  for (size_t i = 0; i < units_.size(); ++i) {
    SelectRenderUnit(static_cast<int>(i));
    if (units_[i].resourcesReset) ReleaseVolatileResources();
    if (units_[i].resourcesCreated) DestroyDeviceResources();
    units_[i].resourcesReset = units_[i].resourcesCreated = false;
    units_[i].device.reset();
  }
  units_.clear();
  currentDevice_ = nullptr;
}

// Loads the state the application reads for one unit: the device (made current), the back buffer,
// the description and the frame-rate text. The screen rect changes only in full screen, to that of
// the adapter's monitor; in a window it keeps the client rect from Start3DEnvironment.
void CD3DScreensaver::SelectRenderUnit(int i) {
  RenderUnit& unit = units_[i];
  currentDevice_ = unit.device.get();
  if (currentDevice_) currentDevice_->MakeCurrent();
  if (!windowed_ && unit.adapterIndex >= 0 && unit.adapterIndex < static_cast<int>(adapters_.size())) {
    int m = adapters_[unit.adapterIndex].monitorIndex;
    if (m >= 0 && m < static_cast<int>(monitors_.size())) currentScreenRect_ = monitors_[m].screenRect;
  }
  backBufferDesc_ = currentDevice_ ? currentDevice_->GetBackBufferDesc() : BackBufferDesc{};
  currentDeviceDescription_ = unit.deviceDescription;
  currentFrameRateText_ = unit.frameRateText;
  OnUnitSelected(i);
}

// One pass runs the clock and Advance once for all units, then restores and draws each unit.
// Presents come in a second loop, so every screen's frame is drawn before any is shown.
void CD3DScreensaver::Render3DEnvironment() {
  deviceLost_ = false;
  clock_.Tick();
  appTime_ = clock_.appTime();
  elapsedTime_ = clock_.elapsedTime();
  Advance();
  MeasureFrameRate();

  for (size_t i = 0; i < units_.size(); ++i) {
    SelectRenderUnit(static_cast<int>(i));
    RenderUnit& unit = units_[i];
    if (unit.device) {
      HRESULT hr = unit.device->TestCooperativeLevel();
      // A lost device ends the whole pass. Later units are not drawn, nothing is presented and
      // FramePresented is not called.
      if (hr == kE_DeviceLost) {
        deviceLost_ = true;  // wait it out: no drawing and no present this pass
        return;
      }
      if (hr == kE_DeviceNotReset) {
        // In a window the desktop mode is read again, since the frame-rate text shows it.
        if (windowed_ && display_) {
          adapters_[unit.adapterIndex].desktopMode = display_->GetAdapterDisplayMode(unit.adapterOrdinal);
        }
        // Volatile resources are released before Reset and recreated after it. If Reset or the
        // recreation fails, the error is set and Draw still runs for this unit.
        if (unit.resourcesReset) {
          ReleaseVolatileResources();
          unit.resourcesReset = false;
        }
        if (HRESULT hr = unit.device->Reset(unit.present); Failed(hr)) {
          SetError(kE_ResetFailed, CodeCause("the device's Reset after it was lost", hr));
        } else if (HRESULT hr2 = ResetDeviceResources(); Failed(hr2)) {
          SetError(kE_ResetFailed, CodeCause("ResetDeviceResources after a device reset", hr2));
        } else {
          unit.resourcesReset = true;
        }
      }
    }
    // Draw runs for every unit, including one without a device.
    Draw();
  }
  for (size_t i = 0; i < units_.size(); ++i) {
    SelectRenderUnit(static_cast<int>(i));
    if (units_[i].device) units_[i].device->Present();
  }
  FramePresented();
}

void CD3DScreensaver::MeasureFrameRate() {
  // Frame returns false until a new rate is ready, so the texts change only then. A windowed unit
  // shows the desktop mode. A full-screen unit shows its back buffer size and format with refresh
  // 0. Each text is cut to 39 characters.
  if (!frameRate_.Frame(clock_.now())) return;
  framesPerSecond_ = frameRate_.framesPerSecond();
  for (RenderUnit& unit : units_) {
    DisplayMode shown = adapters_[unit.adapterIndex].desktopMode;
    if (!unit.present.windowed) shown = {unit.present.width, unit.present.height, 0, unit.present.backBufferFormat};
    unit.frameRateText =
        FrameRateText(framesPerSecond_, shown, useDepthBuffer_, unit.present.depthStencilFormat).substr(0, 39);
  }
}

void CD3DScreensaver::DescribeDevices() {
  for (RenderUnit& unit : units_) {
    const std::string& name = adapters_[unit.adapterIndex].identifier.description;
    // Assumes each unit's adapter index is valid, which Start3DEnvironment ensures. The text is
    // cut to 89 characters.
    unit.deviceDescription = DescribeDevice(unit.deviceType, unit.behaviour, name).substr(0, 89);
  }
}

// Runs on each pass while the error flag is set; the first call releases any units. dt is the time
// since the previous call, and 0 on the first. The error text is fetched once and kept. It is
// reported to stderr only once.
void CD3DScreensaver::ShowErrorScreen() {
  if (!units_.empty()) Release3DEnvironment();
  double now = clock_.now();
  float dt = lastErrorScreenTime_ < 0 ? 0.0f : static_cast<float>(now - lastErrorScreenTime_);
  lastErrorScreenTime_ = now;
  if (errorText_.empty()) ErrorText(errorCode_, &errorText_);
  if (!errorScreenReported_) {
    errorScreenReported_ = true;
    ReportError("CD3DScreensaver::ShowErrorScreen", errorCode_, errorText_);
  }
  for (MonitorRecord& monitor : monitors_) {
    if (monitor.window == 0) continue;
    // A full-screen window covers its screen, so the box moves within the screen size at the
    // origin; other modes use the client area. StepErrorBox returns whether the window needs
    // painting.
    Rect bounds = windowed_ || mode_ != SaverMode::FullScreen
                      ? windows_.ClientRect(monitor.window)
                      : Rect{0, 0, monitor.screenRect.width(), monitor.screenRect.height()};
    if (StepErrorBox(monitor.errorBox, bounds, dt, mode_ == SaverMode::Preview)) PaintWindow(monitor.window);
  }
}

// Paints only the first monitor that owns the window; a window that matches no monitor is not
// painted.
void CD3DScreensaver::PaintWindow(WindowHandle window) {
  for (const MonitorRecord& monitor : monitors_) {
    if (monitor.window != window) continue;
    Rect bounds = mode_ == SaverMode::FullScreen
                      ? Rect{0, 0, monitor.screenRect.width(), monitor.screenRect.height()}
                      : windows_.ClientRect(window);
    if (errorText_.empty()) ErrorText(errorCode_, &errorText_);
    windows_.PaintErrorScreen(window, bounds, monitor.errorBox.rect(), errorText_);
    return;
  }
}

}  // namespace gw::shell
