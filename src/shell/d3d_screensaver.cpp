#include "shell/d3d_screensaver.h"

#include <algorithm>
#include <cstdio>

#include "base/stop_request.h"
#include "platform/config/config_store.h"
#include "shell/display_settings_dialog.h"
#include "shell/display_settings_ui.h"
#include "shell/screen_settings.h"
#include "shell/test_window.h"
#include "shell/trace_log.h"

namespace gw::shell {

namespace {
CD3DScreensaver* g_current = nullptr;
constexpr const char* kTraceProc = "CD3DScreensaver::SaverProc";
}  // namespace

CD3DScreensaver::CD3DScreensaver(SaverPlatform& platform)
    : platform_(platform), windows_(platform.windows()) {
  g_current = this;
}

CD3DScreensaver::~CD3DScreensaver() {
  if (g_current == this) g_current = nullptr;
}

CD3DScreensaver* CD3DScreensaver::Current() { return g_current; }

void CD3DScreensaver::SetError(HRESULT code, std::string cause) {
  errorFlag_ = true;
  errorCode_ = code;
  if (!cause.empty() && std::find(errorCauses_.begin(), errorCauses_.end(), cause) == errorCauses_.end()) {
    errorCauses_.push_back(std::move(cause));
  }
}

std::string CD3DScreensaver::UnusableAdaptersCause() const {
  if (adapters_.empty()) return "the graphics system lists no display";
  std::string cause;
  for (size_t i = 0; i < adapters_.size(); ++i) {
    const AdapterRecord& a = adapters_[i];
    if (!cause.empty()) cause += "; ";
    cause += "display " + std::to_string(i + 1) + " (" + a.identifier.description + ", " +
             std::to_string(a.desktopMode.width) + " x " + std::to_string(a.desktopMode.height) + "): ";
    cause += a.deviceKinds.empty() ? "no OpenGL device accepted its formats"
                                   : "no 32-bit display mode of at least 640 x 400";
  }
  return cause;
}

HRESULT CD3DScreensaver::Prepare(const std::u16string& commandLine) {
  ReadCommandLine(commandLine);
  // A screen-locker host runs its savers at the priority it chooses (xscreensaver lowers it
  // itself); everywhere else the saver steps back to idle priority.
  if (hostWindow_ == 0) platform_.LowerPriority();
  EnumerateMonitors();

  if (mode_ == SaverMode::Preview || mode_ == SaverMode::FullScreen || mode_ == SaverMode::Windowed) {
    if (HRESULT hr = CreateSaverWindows(); Failed(hr)) {
      std::string cause = windows_.LastError();
      if (cause.empty() && mode_ == SaverMode::Preview && parentWindow_ == 0 && hostWindow_ == 0) {
        cause = "/p was given no window to draw in (it needs the decimal id of an X window)";
      }
      if (cause.empty() && monitors_.empty()) cause = "no monitor was found";
      SetError(hr, cause.empty() ? "the saver's window could not be created" : cause);
    }
  }
  if (mode_ == SaverMode::Preview && mainWindow_ != 0) PreviewWait();

  display_ = platform_.CreateDisplaySystem();
  if (!display_) {
    const std::string cause = platform_.LastError();
    SetError(kE_NoDirect3D, cause.empty() ? "the graphics system could not start" : cause);
    return kS_OK;
  }
  if (HRESULT hr = PrepareDeviceList(); Failed(hr)) {
    char cause[64];
    std::snprintf(cause, sizeof cause, "PrepareDeviceList failed (0x%08X)", static_cast<unsigned>(hr));
    SetError(hr, cause);
    return kS_OK;
  }
  DeviceListOptions options;
  options.useDepthBuffer = useDepthBuffer_;
  options.allowReference = allowReference_;
  adapters_ = BuildDeviceLists(*display_, monitors_, options,
                               [this](const DeviceCaps& caps, uint32_t behaviour, Format f) {
                                 return AcceptDevice(caps, behaviour, f);
                               });
  // The windowed modes draw at any screen size; full screen needs a mode (Configure shows
  // the full-screen choices).
  const bool inWindow = mode_ == SaverMode::Preview || mode_ == SaverMode::Windowed;
  const bool usable = std::any_of(adapters_.begin(), adapters_.end(), [&](const AdapterRecord& a) {
    return a.hardwareUsable || a.softwareUsable || (inWindow && ChooseWindowedKind(a, allowReference_) >= 0);
  });
  if (!usable) {
    SetError(kE_NoCompatibleDevices, UnusableAdaptersCause());
    return kS_OK;
  }
  LoadSettings();
  return kS_OK;
}

void CD3DScreensaver::PreviewWait() {
  // Let the host's preview settle for half a second before the device starts.
  waitingForPreview_ = true;
  const double deadline = clock_.now() + 0.5;
  while (waitingForPreview_) {
    int remaining = static_cast<int>((deadline - clock_.now()) * 1000.0 + 0.5);
    if (remaining <= 0) break;
    SaverEvent event;
    if (!windows_.WaitEvent(&event, remaining)) continue;
    if (event.kind == EventKind::Quit) {
      PostQuit();  // seen again by the frame loop, which then ends at once
      break;
    }
    SaverProc(event);
    if (quitPosted_) break;
  }
  waitingForPreview_ = false;
}

int CD3DScreensaver::Run() {
  Trace().Trace("CD3DScreensaver::Run", "START");
  switch (mode_) {
    case SaverMode::Configure:
      if (errorFlag_) {
        DisplayErrorMsg(errorCode_);
      } else {
        ShowConfigDialog();
      }
      break;
    case SaverMode::Preview:
    case SaverMode::FullScreen:
    case SaverMode::Windowed:
      if (HRESULT hr = DoSaver(); Failed(hr)) DisplayErrorMsg(hr);
      break;
    case SaverMode::PasswordChange: ChangeSaverPassword(); break;
    case SaverMode::InfoDialog: ShowInfoDialog(0); break;
    case SaverMode::NoOp: break;
  }
  Release3DEnvironment();
  adapters_.clear();
  display_.reset();
  Trace().Trace("CD3DScreensaver::Run", "FINISH");
  return 0;
}

void CD3DScreensaver::ReadCommandLine(const std::u16string& commandLine) {
  CommandLine cl = gw::shell::ReadCommandLine(commandLine);
  mode_ = cl.mode;
  parentWindow_ = cl.parentWindow;
  // A screen-locker host names its window in the environment and passes arguments of its
  // own: the saver then runs in that window as a preview, whatever the arguments say.
  hostWindow_ = HostWindowFromEnvironment(platform_.HostWindowSetting()).value_or(0);
  if (hostWindow_ != 0) {
    mode_ = SaverMode::Preview;
    parentWindow_ = hostWindow_;
  }
}

void CD3DScreensaver::EnumerateMonitors() {
  monitors_.clear();
  for (const MonitorInfo& info : windows_.EnumerateMonitors()) {
    if (monitors_.size() >= kMaxMonitors) break;
    MonitorRecord record;
    record.adapterName = info.adapterName;
    record.monitorName = info.monitorName;
    record.monitorHandle = info.handle;
    record.screenRect = info.screenRect;
    monitors_.push_back(std::move(record));
  }
}

HRESULT CD3DScreensaver::CreateSaverWindows() {
  switch (mode_) {
    case SaverMode::Preview:
      mainWindow_ = hostWindow_ != 0 ? windows_.AdoptHostWindow(hostWindow_)
                                     : (parentWindow_ != 0 ? windows_.CreatePreviewWindow(parentWindow_, title_) : 0);
      break;
    case SaverMode::FullScreen:
      for (MonitorRecord& monitor : monitors_) {
        if (monitor.monitorHandle == 0) continue;
        monitor.window = windows_.CreateFullScreenWindow(monitor.monitorHandle, monitor.screenRect, title_);
        if (monitor.window == 0) return kE_FAIL;
        if (mainWindow_ == 0) mainWindow_ = monitor.window;
      }
      if (mainWindow_ != 0) windows_.ShowCursor(false);
      break;
    case SaverMode::Windowed:
      // On the first monitor, shrunk to fit a small screen.
      mainWindow_ = windows_.CreateTestWindow(TestWindowRect(monitors_.empty() ? Rect{} : monitors_[0].screenRect),
                                              title_);
      break;
    default: break;
  }
  if (mainWindow_ == 0) return kE_FAIL;
  if (mode_ != SaverMode::FullScreen) {
    if (monitors_.empty()) monitors_.emplace_back();
    monitors_[0].window = mainWindow_;
    wholeScreenRect_ = currentScreenRect_ = windows_.ClientRect(mainWindow_);
  }
  return kS_OK;
}

HRESULT CD3DScreensaver::DoSaver() {
  Trace().Trace("CD3DScreensaver::DoSaver", "START");
  isWin9x_ = false;
  clock_.Start();
  // Without any window there is nowhere to show an error screen: report it instead.
  if (mainWindow_ == 0) return errorFlag_ ? errorCode_ : kE_FAIL;
  if (quitPosted_) return kS_OK;  // ended during the preview wait
  if (!errorFlag_) {
    if (HRESULT hr = InitScene(); Failed(hr)) {
      DisplayErrorMsg(hr);
      return hr;
    }
    if (HRESULT hr = Start3DEnvironment(); Failed(hr)) return hr;
  }
  // Long work on this thread (a load, a slow frame) looks at the window events meanwhile.
  SetStopPump([this] { return PumpWhileBusy(); });
  while (!quitPosted_) {
    FinishBusyWork();
    if (quitPosted_) break;
    Trace().Trace("CD3DScreensaver::DoSaver", "PeekMessage");
    SaverEvent event;
    if (windows_.PeekEvent(&event)) {
      SaverProc(event);
    } else if (errorFlag_) {
      ShowErrorScreen();
      // The box moves slowly: wait for input or the next step instead of spinning.
      if (windows_.WaitEvent(&event, 15)) SaverProc(event);
    } else {
      Trace().Trace("CD3DScreensaver::DoSaver", "Render3DEnvironment");
      Render3DEnvironment();
      if (deviceLost_) {
        // While the device is lost there is nothing to draw: wait a little between polls.
        if (windows_.WaitEvent(&event, 50)) SaverProc(event);
      } else if (!units_.empty()) {
        WaitForNextFrame(pacer_.NextFrameAt(clock_.now()));
      }
    }
  }
  SetStopPump({});
  return kS_OK;
}

bool CD3DScreensaver::PumpWhileBusy() {
  SaverEvent event;
  while (busyEnd_ == BusyEnd::kNone && windows_.PeekEvent(&event)) {
    switch (event.kind) {
      case EventKind::Terminate: busyEnd_ = BusyEnd::kEndSaver; break;
      case EventKind::Quit: busyEnd_ = BusyEnd::kQuit; break;
      case EventKind::Expose:
      case EventKind::MediaEvent: heldEvents_.push_back(event); break;
      default:
        switch (input_.Handle(mode_, event, /*hasPasswordCheck=*/false)) {
          case InputAction::Interrupt:
            if (InterruptAllowed(mode_, checkingPassword_)) busyEnd_ = BusyEnd::kEndSaver;
            break;
          case InputAction::EndSaver: busyEnd_ = BusyEnd::kEndSaver; break;
          case InputAction::Swallow:
          case InputAction::Default: break;
        }
        break;
    }
  }
  if (busyEnd_ != BusyEnd::kNone) Trace().Trace("CD3DScreensaver::PumpWhileBusy", "ending during long work");
  return busyEnd_ != BusyEnd::kNone;
}

void CD3DScreensaver::FinishBusyWork() {
  if (!heldEvents_.empty()) {
    std::vector<SaverEvent> held;
    held.swap(heldEvents_);
    for (const SaverEvent& event : held) SaverProc(event);
  }
  const BusyEnd end = busyEnd_;
  busyEnd_ = BusyEnd::kNone;
  if (end == BusyEnd::kQuit) PostQuit();
  if (end == BusyEnd::kEndSaver) EndSaver();
}

void CD3DScreensaver::ConfigurePacing() {
  SaverDevice* device = units_.empty() ? nullptr : units_[0].device.get();
  bool waits = false;
  double refresh = 0;
  if (device) {
    // Ask every device, so that none of them holds back the others' frames.
    for (RenderUnit& unit : units_) {
      if (unit.device && benchmark_) unit.device->SetSwapWait(false);
    }
    waits = device->SwapWaits();
    refresh = device->RefreshSeconds();
  }
  pacer_.Configure(benchmark_ ? 0 : maxFrameRate_, waits, refresh);
}

void CD3DScreensaver::WaitForNextFrame(double at) {
  // An end found during the frame's long work is handled at once, not after the wait.
  while (!quitPosted_ && busyEnd_ == BusyEnd::kNone) {
    const double remaining = at - clock_.now();
    if (remaining <= 0) return;
    if (remaining > 0.002) {
      // Input ends the wait at once; the event waits have millisecond steps, so one
      // millisecond is left for the precise sleep.
      SaverEvent event;
      if (windows_.WaitEvent(&event, static_cast<int>((remaining - 0.001) * 1000.0))) SaverProc(event);
    } else {
      SleepSeconds(remaining);
      return;
    }
  }
}

void CD3DScreensaver::SaverProc(const SaverEvent& event) {
  Trace().Trace(kTraceProc, "");
  Trace().Trace(kTraceProc, "uMsg = " + std::to_string(static_cast<int>(event.kind)));
  switch (event.kind) {
    case EventKind::Expose: {
      if (errorFlag_) {
        PaintWindow(event.window);
        return;
      }
      // Windows without a device (the other monitors, a preview still waiting) stay black.
      bool drawn = false;
      for (const RenderUnit& unit : units_) {
        const int a = unit.adapterIndex;
        drawn = drawn || (a >= 0 && a < static_cast<int>(adapters_.size()) && adapters_[a].window == event.window);
      }
      if (!drawn) windows_.PaintBlack(event.window);
      return;
    }
    case EventKind::Terminate:
      EndSaver();
      return;
    case EventKind::Quit:
      PostQuit();
      return;
    case EventKind::MediaEvent:
      OnMediaEvent(event.code);
      return;
    default: break;
  }
  switch (input_.Handle(mode_, event, /*hasPasswordCheck=*/false)) {
    case InputAction::Interrupt: InterruptSaver(); break;
    case InputAction::EndSaver: EndSaver(); break;
    case InputAction::Swallow:
    case InputAction::Default: break;
  }
}

void CD3DScreensaver::InterruptSaver() {
  Trace().Trace("CD3DScreensaver::InterruptSaver", "");
  if (!InterruptAllowed(mode_, checkingPassword_)) return;
  // No password check on this platform: the saver ends.
  EndSaver();
}

void CD3DScreensaver::EndSaver() {
  if (quitPosted_) return;
  Release3DEnvironment();
  Cleanup();
  PostQuit();
}

bool CD3DScreensaver::ErrorText(HRESULT code, std::string* text) {
  ErrorMessage message = ErrorMessageFor(code);
  *text = std::string(message.text);
  return message.recognised;
}

void CD3DScreensaver::ReportError(const char* method, HRESULT code, const std::string& text) {
  Trace().Trace(method, text);
  std::fprintf(stderr, "%s: %s (0x%08X)\n", title_.c_str(), text.c_str(), static_cast<unsigned>(code));
  for (const std::string& cause : errorCauses_) {
    Trace().Trace(method, "cause: " + cause);
    std::fprintf(stderr, "%s: cause: %s\n", title_.c_str(), cause.c_str());
  }
  std::fflush(stderr);
}

HRESULT CD3DScreensaver::DisplayErrorMsg(HRESULT code) {
  std::string text;
  ErrorText(code, &text);
  // The message and what lies under it always reach stderr and the trace log: over a screen
  // locker nobody could dismiss a message box, and without a display none can be shown.
  ReportError("CD3DScreensaver::DisplayErrorMsg", code, text);
  if (hostWindow_ == 0) windows_.ShowMessageBox(mainWindow_, title_, text, /*error=*/true);
  return code;
}

int CD3DScreensaver::ChooseAdapter(bool windowed) const {
  return gw::shell::ChooseAdapter(monitors_, adapters_, windowed);
}

void CD3DScreensaver::ReadScreenSettings() {
  if (registryKeyPath_.empty()) return;
  config::ConfigStore store = config::ConfigStore::OpenDefault();
  gw::shell::ReadScreenSettings(store.data(), registryKeyPath_, monitors_, adapters_, &allScreensSame_);
  singleScreen_ = !ReadEveryScreenPlays(store.data(), registryKeyPath_);
}

void CD3DScreensaver::WriteScreenSettings() {
  if (registryKeyPath_.empty()) return;
  config::ConfigStore store = config::ConfigStore::OpenDefault();
  gw::shell::WriteScreenSettings(store.data(), registryKeyPath_, monitors_, adapters_, allScreensSame_);
  WriteEveryScreenPlays(store.data(), registryKeyPath_, !singleScreen_);
  store.Save();  // a failed write is lost, as with any settings write
}

}  // namespace gw::shell

namespace gw::shell {

void CD3DScreensaver::ShowDisplaySettings(WindowHandle owner) {
  bool everyScreenPlays = !singleScreen_;
  DisplaySettingsDialog dialog(monitors_, adapters_, allScreensSame_, &everyScreenPlays);
  RunDisplaySettingsDialog(dialog);
  singleScreen_ = !everyScreenPlays;  // Cancel has put the old choice back
}

}  // namespace gw::shell
