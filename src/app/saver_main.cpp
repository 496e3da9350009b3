// The glimwright screensaver: the shell on SDL2/GL running the application that plays the
// show carried by the executable (a bundled show, else the built-in demo), with its music
// on SDL2_mixer.
#include <memory>
#include <string>

#include "app/vavir_screensaver.h"
#include "demo/demo_show.h"
#include "platform/audio/mixer.h"
#include "platform/config/config_store.h"
#include "platform/window/sdl_saver_platform.h"
#include "resources/executable_resources.h"
#include "shell/command_line.h"
#include "shell/screen_settings.h"

int main(int argc, char** argv) {
  gw::res::SetEmbeddedShow(gw::demo::DemoShowBytes());
  gw::config::ConfigStore settings = gw::config::ConfigStore::OpenDefault();
  const bool forceSoftware =
      gw::shell::AnyScreenDisablesHardware(settings.data(), std::string(gw::app::kSettingsKey));
  gw::window::SdlSaverPlatform platform(forceSoftware);
  // Declared after the platform and before the saver: the players stop using the music
  // before the mixer goes, and the mixer goes before the platform shuts SDL down.
  std::unique_ptr<gw::audio::Mixer> mixer = gw::audio::CreateSdlMixer();
  gw::app::CVavirScreensaver saver(platform, mixer.get());
  HRESULT hr = saver.Prepare(gw::shell::CommandLineFromArgs(argc, argv));
  if (gw::Failed(hr)) {
    saver.DisplayErrorMsg(hr);
    return 0;
  }
  return saver.Run();
}
