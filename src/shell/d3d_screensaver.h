#pragma once
// CD3DScreensaver: the process skeleton of the screensaver. It reads the command line,
// makes the windows of the mode, chooses adapters, devices and modes, runs the frame loop
// over every render unit, ends the saver on input and shows errors (a moving box while it
// runs, a message box otherwise). The application derives from it and overrides the
// virtual operations; the platform (windows, displays) is passed in.
#include <memory>
#include <string>
#include <vector>

#include "base/hresult.h"
#include "shell/adapter_record.h"
#include "shell/command_line.h"
#include "shell/device_lists.h"
#include "shell/frame_pacer.h"
#include "shell/platform_types.h"
#include "shell/input_rules.h"
#include "shell/monitor_record.h"
#include "shell/render_unit.h"
#include "shell/saver_clock.h"
#include "shell/saver_mode.h"
#include "shell/platform_types.h"

namespace gw::shell {

class CD3DScreensaver {
 public:
  static constexpr int kMaxMonitors = 9;

  explicit CD3DScreensaver(SaverPlatform& platform);
  virtual ~CD3DScreensaver();
  CD3DScreensaver(const CD3DScreensaver&) = delete;
  CD3DScreensaver& operator=(const CD3DScreensaver&) = delete;

  // The process-wide shell (the one most recently constructed and still alive).
  static CD3DScreensaver* Current();

  // --- Virtual operations, in slot order ---
  // `commandLine` is the whole command line, program name first.
  virtual HRESULT Prepare(const std::u16string& commandLine);
  virtual int Run();
  virtual void ShowConfigDialog() {}
  virtual void ShowInfoDialog(WindowHandle parent) {}
  virtual void LoadSettings() {}
  virtual void PaintWindow(WindowHandle window);
  virtual void SaverProc(const SaverEvent& event);
  virtual int SoundDialogProc() { return 0; }
  virtual void DescribeDevices();
  virtual void MeasureFrameRate();
  virtual bool ErrorText(HRESULT code, std::string* text);
  virtual void OnUnitSelected(int unit) {}
  virtual HRESULT PrepareDeviceList() { return kS_OK; }
  virtual HRESULT AcceptDevice(const DeviceCaps& caps, uint32_t behaviour, Format backBuffer) { return kS_OK; }
  virtual HRESULT AcceptCreatedDevice(SaverDevice& device) { return kS_OK; }
  virtual HRESULT InitScene() { return kS_OK; }
  virtual HRESULT CreateDeviceResources() { return kS_OK; }
  virtual HRESULT ResetDeviceResources() { return kS_OK; }
  virtual HRESULT Advance() { return kS_OK; }
  virtual HRESULT Draw() { return kS_OK; }
  virtual HRESULT ReleaseVolatileResources() { return kS_OK; }
  virtual HRESULT DestroyDeviceResources() { return kS_OK; }
  virtual HRESULT Cleanup() { return kS_OK; }
  virtual void OnMediaEvent(int code) {}

  // --- The rest of the shell ---
  HRESULT DoSaver();
  void InterruptSaver();
  HRESULT DisplayErrorMsg(HRESULT code);
  void Render3DEnvironment();
  void ReadCommandLine(const std::u16string& commandLine);
  void EnumerateMonitors();
  HRESULT CreateSaverWindows();
  HRESULT Start3DEnvironment();
  void Release3DEnvironment();
  void EndSaver();
  void ShowErrorScreen();
  void SelectRenderUnit(int unit);
  void ChangeSaverPassword() {}  // no password hooks on this platform
  // The adapter for full screen, or for a window (usable at any screen size).
  int ChooseAdapter(bool windowed = false) const;
  HRESULT CreateFullScreenDevice(int unit);
  HRESULT CreateWindowedDevice(int unit);
  void ReadScreenSettings();
  void WriteScreenSettings();
  // The display-settings dialog (modal); changes stay in memory until written.
  void ShowDisplaySettings(WindowHandle owner);

  // Sets the one-way error flag (the loop then shows the error screen). `cause` says what
  // failed underneath (the call, the GL or SDL error text); it goes to stderr and the trace
  // log with the message once the message is shown.
  void SetError(HRESULT code, std::string cause = {});
  // Ends the frame loop at its next pass (the quit message).
  void PostQuit() { quitPosted_ = true; }
  // Frames a second at most when the swap does not hold the pace (0: no limit); takes effect
  // when the devices start.
  void SetMaxFrameRate(uint32_t framesPerSecond) { maxFrameRate_ = framesPerSecond; }
  // Measuring mode: no limit and no wait for the refresh, so frames come as fast as they can
  // be drawn; FramePresented reports them.
  void SetBenchmark(bool on) { benchmark_ = on; }
  bool benchmark() const { return benchmark_; }
  const FramePacer& pacer() const { return pacer_; }

  // --- State the application reads ---
  SaverMode mode() const { return mode_; }
  WindowHandle parentWindow() const { return parentWindow_; }
  WindowHandle mainWindow() const { return mainWindow_; }
  bool errorFlag() const { return errorFlag_; }
  HRESULT errorCode() const { return errorCode_; }
  const std::vector<std::string>& errorCauses() const { return errorCauses_; }
  bool windowed() const { return windowed_; }
  bool quitPosted() const { return quitPosted_; }
  float appTime() const { return appTime_; }
  float elapsedTime() const { return elapsedTime_; }
  float framesPerSecond() const { return framesPerSecond_; }
  const std::vector<MonitorRecord>& monitors() const { return monitors_; }
  std::vector<AdapterRecord>& adapters() { return adapters_; }
  std::vector<RenderUnit>& renderUnits() { return units_; }
  SaverDevice* currentDevice() const { return currentDevice_; }
  const Rect& currentScreenRect() const { return currentScreenRect_; }
  const Rect& wholeScreenRect() const { return wholeScreenRect_; }
  const BackBufferDesc& backBufferDesc() const { return backBufferDesc_; }
  const std::string& deviceDescription() const { return currentDeviceDescription_; }
  const std::string& frameRateText() const { return currentFrameRateText_; }
  bool allScreensSame() const { return allScreensSame_; }
  void setAllScreensSame(bool v) { allScreensSame_ = v; }
  // Off (the default): full screen drives the one screen ChooseAdapter picks and leaves the
  // others black. On: every screen with a usable adapter that is not left black plays.
  bool everyScreenPlays() const { return !singleScreen_; }
  void setEveryScreenPlays(bool v) { singleScreen_ = !v; }
  unsigned mouseMoves() const { return input_.mouseMoves(); }
  const std::string& title() const { return title_; }
  bool hostedByScreenLocker() const { return hostWindow_ != 0; }

 protected:
  SaverPlatform& platform_;
  WindowSystem& windows_;
  std::unique_ptr<DisplaySystem> display_;

  SaverMode mode_ = SaverMode::Configure;
  WindowHandle parentWindow_ = 0;
  WindowHandle hostWindow_ = 0;  // XSCREENSAVER_WINDOW
  WindowHandle mainWindow_ = 0;
  bool errorFlag_ = false;
  HRESULT errorCode_ = kS_OK;
  std::string errorText_;
  std::vector<std::string> errorCauses_;  // what failed underneath, oldest first, no repeats
  bool errorScreenReported_ = false;      // the error screen's message went to stderr
  std::string title_ = "Screen Saver";
  std::string registryKeyPath_;
  bool isWin9x_ = false;            // always false here
  bool checkingPassword_ = false;   // never set: no password hooks
  bool waitingForPreview_ = false;
  bool windowed_ = false;
  bool quitPosted_ = false;

  std::vector<MonitorRecord> monitors_;
  std::vector<AdapterRecord> adapters_;
  std::vector<RenderUnit> units_;

  SaverDevice* currentDevice_ = nullptr;
  Rect currentScreenRect_;
  Rect wholeScreenRect_;
  BackBufferDesc backBufferDesc_;
  std::string currentDeviceDescription_;
  std::string currentFrameRateText_;

  bool useDepthBuffer_ = false;
  bool allowReference_ = false;
  bool singleScreen_ = true;  // the "Every Screen Plays" setting, inverted
  bool allScreensSame_ = false;

  SaverClock clock_;
  FrameRateMeter frameRate_;
  float appTime_ = 0, elapsedTime_ = 0, framesPerSecond_ = 0;
  double lastErrorScreenTime_ = -1;
  bool deviceLost_ = false;  // the last pass found a lost device
  uint32_t maxFrameRate_ = kDefaultMaxFrameRate;
  bool benchmark_ = false;
  FramePacer pacer_;

  // Every pass that presented, after its presents (the application counts frames here).
  virtual void FramePresented() {}
  InputRules input_;

 private:
  DeviceRequest MakeDeviceRequest();
  // Writes the message, its code and the causes to stderr and the trace log (under `method`).
  void ReportError(const char* method, HRESULT code, const std::string& text);
  // Why no adapter can draw, display by display.
  std::string UnusableAdaptersCause() const;
  // What failed when a device of that kind ("windowed", "full-screen") was created.
  std::string DeviceFailureCause(const char* kind, HRESULT hr) const;
  void PreviewWait();
  // While the main thread is in one long piece of work (reading the show, a slow frame):
  // reads the window events and tells whether one of them ends the saver. The events that
  // do not are kept for the frame loop; input counts as it would between frames.
  bool PumpWhileBusy();
  // Back in the frame loop: the kept events are handled, then an end found meanwhile.
  void FinishBusyWork();
  enum class BusyEnd : uint8_t { kNone, kEndSaver, kQuit };
  BusyEnd busyEnd_ = BusyEnd::kNone;
  std::vector<SaverEvent> heldEvents_;
  // Sets the swap waits (or not, when measuring) and the pacer from the first unit's device.
  void ConfigurePacing();
  // Handles input until `at` (seconds on the clock); the last moment is slept precisely.
  void WaitForNextFrame(double at);
};

}  // namespace gw::shell
