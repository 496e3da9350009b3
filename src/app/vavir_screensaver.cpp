#include "app/vavir_screensaver.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "backgrounds/current_device.h"
#include "classes/register_all_classes.h"
#include "app/settings/frame_rate.h"
#include "app/settings/picture_position.h"
#include "app/settings/preferences.h"
#include "app/settings/run_dialogs.h"
#include "doc/store/current_store.h"
#include "platform/audio/mixer.h"
#include "platform/config/config_store.h"
#include "platform/gfx/device.h"
#include "show/ds_slide_show_light.h"
#include "shell/trace_log.h"
#include "sound/current_sound_output.h"
#include "sound/sound_preferences.h"
#include "sound/sound_volume.h"
#include "sound/temp_audio_directory.h"

namespace gw::app {

namespace {

gfx::Device* GfxDeviceOf(shell::SaverDevice* unit) {
  return unit ? static_cast<gfx::Device*>(unit->gfxDevice()) : nullptr;
}

}  // namespace

CVavirScreensaver::CVavirScreensaver(shell::SaverPlatform& platform, audio::Mixer* mixer)
    : CD3DScreensaver(platform) {
  RegisterAllClasses();
  registryKeyPath_ = std::string(kSettingsKey);
  title_ = "Glimwright";
  useDepthBuffer_ = true;

  services_.mixer = mixer;
  services_.temp = &sound::TempAudioDirectory::Process();
  services_.readSoundPreferences = [] { return settings::Preferences::ForUser().ReadSound(); };
  services_.picturePosition = [] { return static_cast<int>(settings::ReadPicturePosition()); };
  for (ScreenPlayer& p : players_) p.SetServices(&services_);
  if (BenchmarkRequested()) {
    SetBenchmark(true);
    report_ = std::make_unique<FrameReport>(stderr);
  }
}

bool CVavirScreensaver::BenchmarkRequested() {
  const char* value = std::getenv("GLIMWRIGHT_BENCHMARK");
  return value && *value && std::string_view(value) != "0";
}

void CVavirScreensaver::FramePresented() {
  if (!report_ || !currentPlayer_ || !currentPlayer_->slideshow()) return;
  report_->Frame(currentPlayer_->slideshow()->CurrentSlideIndex());
}

HRESULT CVavirScreensaver::Cleanup() {
  if (report_) report_->Finish();
  return kS_OK;
}

CVavirScreensaver::~CVavirScreensaver() {
  // Nothing drawn from here on may find a player's view or store current.
  SetCurrentDevice(nullptr);
  SetCurrentScreenView(nullptr);
  SetCurrentResourceStore(nullptr);
  if (services_.mixer && sound::CurrentSoundOutput() == &services_.mixer->sound()) sound::SetCurrentSoundOutput(nullptr);
  if (text::CurrentTextLinkHandler() == &linkHandler_) text::SetTextLinkHandler(nullptr);
}

HRESULT CVavirScreensaver::Prepare(const std::u16string& commandLine) {
  HRESULT hr = CD3DScreensaver::Prepare(commandLine);
  // Music plays full screen and in the test window; a preview (and a screen locker's
  // window) stays silent.
  if (!errorFlag_ && services_.mixer && (mode_ == shell::SaverMode::FullScreen || mode_ == shell::SaverMode::Windowed)) {
    musicOpened_ = services_.mixer->music().Open();
    // The first file then starts at the user's level: a muted saver never sounds.
    if (musicOpened_) sound::ApplyMusicVolume(services_.mixer->music(), services_.readSoundPreferences());
  }
  // Only the test window, where the user sits at an unlocked desktop, may open a link.
  if (!errorFlag_ && mode_ == shell::SaverMode::Windowed) text::SetTextLinkHandler(&linkHandler_);
  return hr;
}

void CVavirScreensaver::SaverProc(const shell::SaverEvent& event) {
  if (mode_ == shell::SaverMode::Windowed && currentPlayer_ != nullptr) DeliverPointer(currentPlayer_->slideshow(), event);
  CD3DScreensaver::SaverProc(event);
}

void CVavirScreensaver::ShowConfigDialog() { settings::RunSettingsDialog(*this); }

// The executable carries no information dialog: the mode notes its start and ends.
void CVavirScreensaver::ShowInfoDialog(shell::WindowHandle) { infoShownAt_ = static_cast<int64_t>(std::time(nullptr)); }

void CVavirScreensaver::LoadSettings() {
  ReadScreenSettings();
  SetMaxFrameRate(settings::ReadMaxFrameRate(settings::Preferences::ForUser()));
}

int CVavirScreensaver::SoundDialogProc() { return settings::RunSoundDialog(); }

void CVavirScreensaver::OnUnitSelected(int unit) {
  if (unit < 0 || unit >= kPlayerCount) return;
  currentUnit_ = unit;
  currentPlayer_ = &players_[static_cast<size_t>(unit)];
  if (unit > 0 && !currentPlayer_->loaded()) {
    silentServices_ = services_;
    silentServices_.mixer = nullptr;
    currentPlayer_->SetServices(&silentServices_);
  }
  // Only the first screen's show sounds; the others would play every sound a second time.
  sound::SetCurrentSoundOutput(unit == 0 ? soundOutput_ : nullptr);
  SetCurrentDevice(GfxDeviceOf(currentDevice_));
  SetCurrentScreenView(&currentPlayer_->view());
  if (currentPlayer_->store()) SetCurrentResourceStore(currentPlayer_->store());
}

// The water and distortion effects offset their texture reads by a signed two-channel
// bump texture: a device without it cannot show them.
HRESULT CVavirScreensaver::AcceptDevice(const shell::DeviceCaps& caps, uint32_t, shell::Format) {
  return caps.bumpEnvMap && caps.signedTwoChannelTextures ? kS_OK : kE_FAIL;
}

HRESULT CVavirScreensaver::ResetDeviceResources() {
  try {
    // The show's sound objects play through the output once it is open.
    if (services_.mixer && services_.mixer->sound().Open()) {
      soundOutput_ = &services_.mixer->sound();
      if (currentUnit_ <= 0) sound::SetCurrentSoundOutput(soundOutput_);
    }
    if (currentPlayer_ && currentPlayer_->loaded()) currentPlayer_->RestoreAfterReset(musicOpened_);
  } catch (const std::exception& e) {
    shell::Trace().Trace("CVavirScreensaver::ResetDeviceResources", e.what());
    SetError(kE_MediaNotFound, std::string("restoring the show after a device reset: ") + e.what());
  }
  return kS_OK;
}

HRESULT CVavirScreensaver::Draw() {
  gfx::Device* device = GfxDeviceOf(currentDevice_);
  if (!currentPlayer_ || !device || errorFlag_) return kS_OK;
  Error error;
  try {
    error = currentPlayer_->Draw(*device, appTime_);
  } catch (const HResultException& e) {
    error = e.error();
  } catch (const std::bad_alloc&) {
    error = {kE_OUTOFMEMORY, "out of memory"};
  }
  if (error.code != kS_OK) {
    // A show that cannot be read (or played) ends on the error screen: media not found.
    const HRESULT shown = error.code == kE_OUTOFMEMORY ? kE_OUTOFMEMORY : kE_MediaNotFound;
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08X: ", static_cast<unsigned>(shown));
    shell::Trace().Trace("CVavirScreensaver::Draw", code + error.message);
    SetError(shown, error.message);
  }
  return kS_OK;
}

HRESULT CVavirScreensaver::ReleaseVolatileResources() {
  if (currentPlayer_) currentPlayer_->ReleaseVolatileResources();
  return kS_OK;
}

void CVavirScreensaver::OnMediaEvent(int code) {
  if (currentPlayer_) currentPlayer_->OnMediaEvent(code);
}

}  // namespace gw::app
