#include "shell/d3d_screensaver.h"

#include <cstdio>

#include "platform/config/config_store.h"
#include "shell/display_settings_dialog.h"
#include "shell/display_settings_ui.h"
#include "shell/screen_settings.h"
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

void CD3DScreensaver::SetError(HRESULT code) {
  errorFlag_ = true;
  errorCode_ = code;
}

HRESULT CD3DScreensaver::Prepare(const std::u16string& commandLine) {
  ReadCommandLine(commandLine);
  // A screen-locker host runs its savers at the priority it chooses (xscreensaver lowers it
  // itself); everywhere else the saver steps back to idle priority.
  if (hostWindow_ == 0) platform_.LowerPriority();
  EnumerateMonitors();

  if (mode_ == SaverMode::Preview || mode_ == SaverMode::FullScreen || mode_ == SaverMode::Windowed) {
    if (HRESULT hr = CreateSaverWindows(); Failed(hr)) SetError(hr);
  }
  if (mode_ == SaverMode::Preview && mainWindow_ != 0) PreviewWait();

  display_ = platform_.CreateDisplaySystem();
  if (!display_) {
    SetError(kE_NoDirect3D);
    return kS_OK;
  }
  if (HRESULT hr = PrepareDeviceList(); Failed(hr)) {
    SetError(hr);
    return kS_OK;
  }
  DeviceListOptions options;
  options.useDepthBuffer = useDepthBuffer_;
  options.allowReference = allowReference_;
  adapters_ = BuildDeviceLists(*display_, monitors_, options,
                               [this](const DeviceCaps& caps, uint32_t behaviour, Format f) {
                                 return AcceptDevice(caps, behaviour, f);
                               });
  bool usable = false;
  for (const AdapterRecord& a : adapters_) usable = usable || a.hardwareUsable || a.softwareUsable;
  if (!usable) {
    SetError(kE_NoCompatibleDevices);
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
        monitor.window = windows_.CreateFullScreenWindow(monitor.screenRect, title_);
        if (monitor.window == 0) return kE_FAIL;
        if (mainWindow_ == 0) mainWindow_ = monitor.window;
      }
      if (mainWindow_ != 0) windows_.ShowCursor(false);
      break;
    case SaverMode::Windowed:
      mainWindow_ = windows_.CreateTestWindow({50, 50, 650, 450}, title_);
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
  while (!quitPosted_) {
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
      // While the device is lost there is nothing to draw: wait a little between polls.
      if (deviceLost_ && windows_.WaitEvent(&event, 50)) SaverProc(event);
    }
  }
  return kS_OK;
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

HRESULT CD3DScreensaver::DisplayErrorMsg(HRESULT code) {
  std::string text;
  ErrorText(code, &text);
  Trace().Trace("CD3DScreensaver::DisplayErrorMsg", text);
  // Over a screen locker nobody could dismiss a message box: the host's log gets it.
  if (hostWindow_ != 0) {
    std::fprintf(stderr, "%s: %s (0x%08X)\n", title_.c_str(), text.c_str(), static_cast<unsigned>(code));
  } else {
    windows_.ShowMessageBox(mainWindow_, title_, text, /*error=*/true);
  }
  return code;
}

int CD3DScreensaver::ChooseAdapter() const { return gw::shell::ChooseAdapter(monitors_, adapters_); }

void CD3DScreensaver::ReadScreenSettings() {
  if (registryKeyPath_.empty()) return;
  config::ConfigStore store = config::ConfigStore::OpenDefault();
  gw::shell::ReadScreenSettings(store.data(), registryKeyPath_, monitors_, adapters_, &allScreensSame_);
}

void CD3DScreensaver::WriteScreenSettings() {
  if (registryKeyPath_.empty()) return;
  config::ConfigStore store = config::ConfigStore::OpenDefault();
  gw::shell::WriteScreenSettings(store.data(), registryKeyPath_, monitors_, adapters_, allScreensSame_);
  store.Save();  // a failed write is lost, as with any settings write
}

}  // namespace gw::shell

namespace gw::shell {

void CD3DScreensaver::ShowDisplaySettings(WindowHandle owner) {
  DisplaySettingsDialog dialog(monitors_, adapters_, allScreensSame_);
  RunDisplaySettingsDialog(dialog);
}

}  // namespace gw::shell
