/*
 * Each Read, Write and sound call opens and loads the settings file afresh and works on the values
 * under keyPath_; writes are saved at once.
 */
#include "app/settings/preferences.h"

#include "platform/config/config_store.h"

namespace gw::settings {

namespace {

config::ConfigStore Open(const std::filesystem::path& file) {
  config::ConfigStore store(file);
  store.Load();
  return store;
}

}  // namespace

Preferences Preferences::ForUser() { return Preferences(config::ConfigStore::DefaultFile()); }

void Preferences::Read(std::string_view name, uint32_t* value) const {
  const config::ConfigStore store = Open(file_);
  // An empty result from ReadDword, as for an absent value, leaves *value untouched, which is how
  // callers keep their defaults.
  if (auto stored = store.data().ReadDword(keyPath_, name)) *value = *stored;
}

bool Preferences::Write(std::string_view name, uint32_t value) const {
  config::ConfigStore store = Open(file_);
  store.data().WriteDword(keyPath_, name, value);
  // The store was loaded first, so the save starts from what the file held plus this one value.
  return store.Save();
}

sound::SoundPreferences Preferences::ReadSound() const {
  return sound::ReadSoundPreferences(Open(file_).data(), keyPath_);
}

bool Preferences::WriteSound(const sound::SoundPreferences& preferences) const {
  config::ConfigStore store = Open(file_);
  sound::WriteSoundPreferences(store.data(), keyPath_, preferences);
  return store.Save();
}

}  // namespace gw::settings
