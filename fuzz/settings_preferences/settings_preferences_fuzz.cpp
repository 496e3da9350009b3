// The settings file is outside input. Whatever it holds, the sound and settings dialogs open
// with a trackbar position and a list selection in range, OK writes only values in range,
// and writing keeps every other value the file held (nothing a user stored is lost).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings/picture_position.h"
#include "app/settings/preferences.h"
#include "app/settings/settings_dialog.h"
#include "app/settings/sound_dialog.h"
#include "platform/config/config_data.h"
#include "platform/config/config_store.h"

namespace {

using namespace gw::settings;

struct NoActions : SettingsActions {
  void WriteScreenSettings() override {}
  void ReadScreenSettings() override {}
  void ShowDisplaySettings() override {}
  void ShowSoundSettings() override {}
  bool OpenWebPage(const std::string&) override { return false; }
};

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    char tmpl[] = "/dev/shm/gw_settings_fuzz.XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Whether the dialogs write this value: one of their four names in the preference key (key
// paths and value names compare without regard to ASCII case, as the store does).
bool IsWritten(const gw::config::ConfigData& after, const gw::config::Key& key, const gw::config::Value& v) {
  if (after.FindKey(key.path) != after.FindKey(kPreferenceKey)) return false;
  for (std::string_view name : {kPicPosName, gw::sound::kSoundVolumeName, gw::sound::kSoundBalanceName,
                                gw::sound::kMuteSoundName}) {
    if (after.Find(kPreferenceKey, v.name) == after.Find(kPreferenceKey, name)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / "settings.conf";
  std::filesystem::remove(Folder() / "settings.conf.corrupt");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto stored = gw::config::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const Preferences prefs(file);

  SoundDialog sound(prefs);
  Check(sound.trackbarPosition() >= 0 && sound.trackbarPosition() <= 100);
  NoActions actions;
  PicturePositionPreference position;
  SettingsDialog settings(actions, position, prefs);
  Check(settings.selectedPosition() >= 0 && settings.selectedPosition() < 3);

  sound.Ok();
  settings.Ok();
  gw::config::ConfigStore after(file);
  Check(after.Load() == gw::config::LoadStatus::Loaded);
  const gw::sound::SoundPreferences written = prefs.ReadSound();
  Check(written.volume <= 100 && written.balance == 0 && written.mute <= 1);
  uint32_t pos = 99;
  prefs.Read(kPicPosName, &pos);
  Check(pos < kPositionCount && pos == static_cast<uint32_t>(settings.selectedPosition()));

  if (stored) {
    for (const gw::config::Key* key : stored->Keys()) {
      Check(after.data().FindKey(key->path) != nullptr);
      for (const gw::config::Value& v : key->values) {
        if (IsWritten(after.data(), *key, v)) continue;
        const gw::config::Value* kept = after.data().Find(key->path, v.name);
        Check(kept != nullptr && *kept == v);
      }
    }
  }
  return 0;
}
