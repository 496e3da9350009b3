/*
 * Reads and writes the three sound preferences as DWORD values under one settings key.
 */
#include "sound/sound_preferences.h"

#include "platform/config/config_data.h"

namespace gw::sound {

SoundPreferences ReadSoundPreferences(const config::ConfigData& data, std::string_view keyPath) {
  SoundPreferences p;
  // A Read after a Write of the same key gives back the written values, since both use the same
  // three names.
  p.volume = data.ReadDword(keyPath, kSoundVolumeName).value_or(p.volume);
  p.balance = data.ReadDword(keyPath, kSoundBalanceName).value_or(p.balance);
  p.mute = data.ReadDword(keyPath, kMuteSoundName).value_or(p.mute);
  return p;
}

void WriteSoundPreferences(config::ConfigData& data, std::string_view keyPath, const SoundPreferences& preferences) {
  data.WriteDword(keyPath, kSoundVolumeName, preferences.volume);
  data.WriteDword(keyPath, kSoundBalanceName, preferences.balance);
  data.WriteDword(keyPath, kMuteSoundName, preferences.mute);
}

}  // namespace gw::sound
