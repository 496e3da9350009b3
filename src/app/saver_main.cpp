// The glimwright screensaver: the shell on SDL2/GL with the application that draws the
// show. Until the slideshow application exists, BlankSaver clears every frame to black.
#include <cstdint>

#include "platform/config/config_store.h"
#include "platform/gfx/device.h"
#include "platform/window/sdl_saver_platform.h"
#include "shell/command_line.h"
#include "shell/d3d_screensaver.h"
#include "shell/screen_settings.h"

namespace {

constexpr const char* kSettingsKey = "Software\\Brimvale\\Tessaline\\Screensaver\\";

class BlankSaver final : public gw::shell::CD3DScreensaver {
 public:
  explicit BlankSaver(gw::shell::SaverPlatform& platform) : CD3DScreensaver(platform) {
    title_ = "Glimwright";
    registryKeyPath_ = kSettingsKey;
    useDepthBuffer_ = true;
  }

  void LoadSettings() override { ReadScreenSettings(); }

  // Until the settings dialog exists, configuring opens the display settings directly;
  // Cancel there restores the records, so writing them back changes nothing.
  void ShowConfigDialog() override {
    ShowDisplaySettings(mainWindow());
    WriteScreenSettings();
  }

  HRESULT Draw() override {
    gw::shell::SaverDevice* unit = currentDevice();
    auto* device = unit ? static_cast<gw::gfx::Device*>(unit->gfxDevice()) : nullptr;
    if (!device || !device->BeginScene()) return gw::kS_OK;
    device->Clear(gw::gfx::kClearTarget | gw::gfx::kClearDepth, 0xFF000000u);
    device->EndScene();
    return gw::kS_OK;
  }
};

}  // namespace

int main(int argc, char** argv) {
  gw::config::ConfigStore settings = gw::config::ConfigStore::OpenDefault();
  const bool forceSoftware = gw::shell::AnyScreenDisablesHardware(settings.data(), kSettingsKey);
  gw::window::SdlSaverPlatform platform(forceSoftware);
  BlankSaver saver(platform);
  HRESULT hr = saver.Prepare(gw::shell::CommandLineFromArgs(argc, argv));
  if (gw::Failed(hr)) {
    saver.DisplayErrorMsg(hr);
    return 0;
  }
  return saver.Run();
}
