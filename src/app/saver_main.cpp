// The glimwright screensaver: the shell on SDL2/GL running the application that plays the
// show carried by the executable (a bundled show, else the built-in demo), with its music
// on SDL2_mixer.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/vavir_screensaver.h"
#include "base/heap_settings.h"
#include "demo/demo_show.h"
#include "platform/audio/mixer.h"
#include "platform/config/config_store.h"
#include "platform/effect/effect_trace.h"
#include "platform/window/sdl_saver_platform.h"
#include "platform/window/terminate_signal.h"
#include "resources/executable_resources.h"
#include "shell/command_line.h"
#include "shell/help_text.h"
#include "shell/screen_settings.h"
#include "shell/trace_log.h"

namespace {

// The mode the command line and a screen locker's window select together.
gw::shell::SaverMode ModeOf(const std::u16string& commandLine) {
  if (gw::shell::HostWindowFromEnvironment(std::getenv("XSCREENSAVER_WINDOW"))) return gw::shell::SaverMode::Preview;
  return gw::shell::ReadCommandLine(commandLine).mode;
}

bool DrawsTheShow(gw::shell::SaverMode mode) {
  return mode == gw::shell::SaverMode::FullScreen || mode == gw::shell::SaverMode::Windowed ||
         mode == gw::shell::SaverMode::Preview;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and "/r" end before any window, device or display connection exists.
  if (gw::shell::IsHelpRequest(argc, argv)) {
    std::fputs(gw::shell::HelpText().c_str(), stdout);
    return 0;
  }
  const std::u16string commandLine = gw::shell::CommandLineFromArgs(argc, argv);
  const gw::shell::SaverMode mode = ModeOf(commandLine);
  if (mode == gw::shell::SaverMode::NoOp) return 0;
  // Hours of slides freeing and making screen-sized blocks must not fragment the heap.
  gw::KeepLargeBlocksReturnable();

  gw::res::SetEmbeddedShow(gw::demo::DemoShowBytes());
  gw::config::ConfigStore settings = gw::config::ConfigStore::OpenDefault();
  const std::string key(gw::app::kSettingsKey);
  // The saver draws on the first screen ("Screen 1"). When its settings turn hardware
  // rendering off, the hardware driver must be asked who it is before any window exists;
  // the settings dialog always runs on the hardware driver, where the choice can be undone.
  gw::window::HardwareDisabledRule hardwareDisabled;
  if (DrawsTheShow(mode) &&
      settings.data().ReadDword(gw::shell::ScreenKeyPath(key, 0), "Disable Hardware").value_or(0) != 0) {
    hardwareDisabled = [&](const gw::window::AdapterId& id) {
      return gw::shell::ScreenDisablesHardware(settings.data(), key, 0, id);
    };
  }
  gw::window::SdlSaverPlatform platform(hardwareDisabled);
  // SIGTERM is honoured within a second even while the main thread is stuck in one call
  // (600 ms for a clean end, the rest for the system to take the process down).
  gw::window::StartTerminateWatchdog(600);
  // What the effect runtime reports (an effect dropped for overrunning its time, an unknown
  // technique, a stage that does not compile) goes to the trace log.
  gw::effect::SetTraceHandler(
      [](std::string_view method, std::string_view text) { gw::shell::Trace().Trace(method, text); });
  // Declared after the platform and before the saver: the players stop using the music
  // before the mixer goes, and the mixer goes before the platform shuts SDL down.
  std::unique_ptr<gw::audio::Mixer> mixer = gw::audio::CreateSdlMixer();
  gw::app::CVavirScreensaver saver(platform, mixer.get());
  HRESULT hr = saver.Prepare(commandLine);
  if (gw::Failed(hr)) {
    saver.DisplayErrorMsg(hr);
    return 0;
  }
  return saver.Run();
}
