#pragma once
// The user's sound preferences as the settings store keeps them. The value names carry
// their double quotes ("\"SoundVolume\"" is the stored name); a missing value keeps its
// default.
#include <cstdint>
#include <string_view>

namespace gw::config {
class ConfigData;
}

namespace gw::sound {

inline constexpr std::string_view kSoundVolumeName = "\"SoundVolume\"";
inline constexpr std::string_view kSoundBalanceName = "\"SoundBalance\"";
inline constexpr std::string_view kMuteSoundName = "\"MuteSound\"";

struct SoundPreferences {
  uint32_t volume = 100;  // 0…100
  uint32_t balance = 50;  // kept; applied to no output
  uint32_t mute = 0;      // nonzero mutes
  bool muted() const { return mute != 0; }
};

// Reads the three values from the key (a path such as "Software\\…\\Screensaver\\").
SoundPreferences ReadSoundPreferences(const config::ConfigData& data, std::string_view keyPath);
// Writes the three values (as DWORDs, under their quoted names) into the key, creating it.
void WriteSoundPreferences(config::ConfigData& data, std::string_view keyPath, const SoundPreferences& preferences);

}  // namespace gw::sound
