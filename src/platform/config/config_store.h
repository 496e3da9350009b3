#pragma once
// The per-user settings file that stands in for the registry under HKEY_CURRENT_USER.
// It lives in $XDG_CONFIG_HOME/glimwright/ (or the directory named by
// GLIMWRIGHT_CONFIG_DIR). Reading never changes the file: a missing, unreadable or corrupt
// file reads as a store without values, so every caller's default applies. Saving replaces
// the file atomically (temporary file, fsync, rename); a corrupt file is first kept aside
// as "<file>.corrupt" so that saving loses nothing a person might want to recover. A save
// also removes the temporary files "<file>.XXXXXX" that a save cut short by a crash left
// behind, once they are a minute old.
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/config/config_data.h"

namespace gw::config {

enum class LoadStatus { Loaded, Absent, Unreadable, Corrupt };

class ConfigStore {
 public:
  explicit ConfigStore(std::filesystem::path file) : file_(std::move(file)) {}

  // The settings file of this user, from the environment.
  static std::filesystem::path DefaultFile();
  // Opens the default file and loads it.
  static ConfigStore OpenDefault();

  LoadStatus Load();
  // Writes the data; false when the file could not be replaced (the old one stays intact)
  // or when the last load found a file it could not read.
  bool Save();

  // Removes "<fileName>.XXXXXX" in `dir` that are regular files owned by this user and
  // unchanged for at least `minAge`.
  static void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& fileName,
                                     std::chrono::seconds minAge);
  static constexpr std::chrono::seconds kStaleTemporaryAge{60};

  const std::filesystem::path& file() const { return file_; }
  LoadStatus status() const { return status_; }
  ConfigData& data() { return data_; }
  const ConfigData& data() const { return data_; }

 private:
  std::filesystem::path file_;
  ConfigData data_;
  LoadStatus status_ = LoadStatus::Absent;
};

}  // namespace gw::config
