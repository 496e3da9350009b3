#pragma once
// The user's preferences, kept as DWORD values under the saver's key in the per-user
// settings store. Every read and write opens the store, as a registry key would be opened
// and closed around each call: a read never changes the file, and a value that cannot be
// read keeps the caller's default; a write that cannot be saved is lost.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "sound/sound_preferences.h"

namespace gw::settings {

// The key of the preferences, which also holds the per-screen display settings.
inline constexpr std::string_view kPreferenceKey = "Software\\Brimvale\\Tessaline\\Screensaver\\";

// Value names carry their double quotes, like the sound values of gw::sound.
inline constexpr std::string_view kPicPosName = "\"PicPos\"";

class Preferences {
 public:
  explicit Preferences(std::filesystem::path file, std::string keyPath = std::string(kPreferenceKey))
      : file_(std::move(file)), keyPath_(std::move(keyPath)) {}
  // This user's settings file.
  static Preferences ForUser();

  // Leaves *value as it is when the value is absent or the store cannot be read.
  void Read(std::string_view name, uint32_t* value) const;
  // False when the store could not be saved (the value is then lost).
  bool Write(std::string_view name, uint32_t value) const;

  // "SoundVolume", "SoundBalance" and "MuteSound" with their defaults (100, 50, 0).
  sound::SoundPreferences ReadSound() const;
  // The three sound values, saved together.
  bool WriteSound(const sound::SoundPreferences& preferences) const;

  const std::filesystem::path& file() const { return file_; }
  const std::string& keyPath() const { return keyPath_; }

 private:
  std::filesystem::path file_;
  std::string keyPath_;
};

}  // namespace gw::settings
