/*
 * Reads and writes each monitor's display settings in a subkey "Screen n" below the saver's key,
 * numbered by the monitor's place in the list and applied to the adapter that drives it. Values
 * tied to an adapter (the hardware switch and the saved mode) are taken only when the subkey's
 * stored adapter identifier matches or is all zero, so a subkey written for another adapter
 * changes nothing. WriteScreenSettings writes the identifier with the mode through WriteSavedMode,
 * so a later read recognises the values as this adapter's.
 */
#include "shell/screen_settings.h"

#include <algorithm>

namespace gw::shell {

namespace {

// The screen's stored adapter is `adapterId`, or none is stored (all zero).
bool StoredAdapterMatches(const config::ConfigData& store, const std::string& screenKey,
                          const std::array<uint8_t, 16>& adapterId) {
  // A stored value shorter than 16 bytes leaves the remaining bytes zero and a longer one is cut
  // to 16; a missing value stays all zero and counts as absent.
  std::array<uint8_t, 16> stored{};
  if (auto id = store.ReadBinary(screenKey, "Adapter ID")) {
    std::copy_n(id->begin(), std::min<size_t>(id->size(), stored.size()), stored.begin());
  }
  const bool absent = std::all_of(stored.begin(), stored.end(), [](uint8_t b) { return b == 0; });
  return absent || stored == adapterId;
}

}  // namespace

std::string ScreenKeyPath(const std::string& keyPath, int monitorIndex) {
  std::string path = keyPath;
  // A backslash is added only when missing, so a key path with or without a trailing backslash
  // gives the same subkey; monitor 0 becomes "Screen 1", and an empty key path gives "Screen 1"
  // alone.
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + "Screen " + std::to_string(monitorIndex + 1);
}

void ReadScreenSettings(const config::ConfigData& store, const std::string& keyPath,
                        const std::vector<MonitorRecord>& monitors, std::vector<AdapterRecord>& adapters,
                        bool* allScreensSame) {
  // The flag is changed only when the caller passed a place for it and the store has the value.
  if (auto v = store.ReadDword(keyPath, "AllScreensSame"); v && allScreensSame) *allScreensSame = *v != 0;
  for (size_t m = 0; m < monitors.size(); ++m) {
    int a = monitors[m].adapterIndex;
    // A monitor without a valid adapter index is skipped, but the next monitor's subkey number
    // still follows its own place in the list.
    if (a < 0 || a >= static_cast<int>(adapters.size())) continue;
    AdapterRecord& adapter = adapters[a];
    std::string key = ScreenKeyPath(keyPath, static_cast<int>(m));
    // "Leave Black" is read before the identifier test, so it applies whichever adapter wrote the
    // subkey.
    if (auto v = store.ReadDword(key, "Leave Black")) adapter.leaveBlack = *v != 0;
    // From here on the values belong to one adapter; a mismatched identifier leaves the adapter's
    // fields as they were.
    if (!StoredAdapterMatches(store, key, adapter.identifier.deviceId)) continue;
    if (auto v = store.ReadDword(key, "Disable Hardware")) adapter.disableHardware = *v != 0;
    if (auto v = store.ReadDword(key, "Width")) adapter.savedWidth = *v;
    if (auto v = store.ReadDword(key, "Height")) adapter.savedHeight = *v;
    if (auto v = store.ReadDword(key, "Format")) adapter.savedFormat = static_cast<Format>(*v);
  }
}

bool ReadEveryScreenPlays(const config::ConfigData& store, const std::string& keyPath) {
  return store.ReadDword(keyPath, "Every Screen Plays").value_or(0) != 0;
}

void WriteEveryScreenPlays(config::ConfigData& store, const std::string& keyPath, bool everyScreenPlays) {
  store.WriteDword(keyPath, "Every Screen Plays", everyScreenPlays ? 1 : 0);
}

bool ScreenDisablesHardware(const config::ConfigData& store, const std::string& keyPath, int monitorIndex,
                            const std::array<uint8_t, 16>& adapterId) {
  const std::string key = ScreenKeyPath(keyPath, monitorIndex);
  // The flag is read first; the identifier is compared only when the flag is on.
  return store.ReadDword(key, "Disable Hardware").value_or(0) != 0 && StoredAdapterMatches(store, key, adapterId);
}

void WriteSavedMode(config::ConfigData& store, const std::string& keyPath, int monitorIndex,
                    const AdapterRecord& adapter) {
  std::string key = ScreenKeyPath(keyPath, monitorIndex);
  store.WriteDword(key, "Width", adapter.savedWidth);
  store.WriteDword(key, "Height", adapter.savedHeight);
  store.WriteDword(key, "Format", static_cast<uint32_t>(adapter.savedFormat));
  // The identifier written here is what later reads compare before they accept the mode and the
  // hardware switch.
  store.WriteBinary(key, "Adapter ID",
                    {adapter.identifier.deviceId.begin(), adapter.identifier.deviceId.end()});
}

void WriteScreenSettings(config::ConfigData& store, const std::string& keyPath,
                         const std::vector<MonitorRecord>& monitors, const std::vector<AdapterRecord>& adapters,
                         bool allScreensSame) {
  store.WriteDword(keyPath, "AllScreensSame", allScreensSame ? 1 : 0);
  for (size_t m = 0; m < monitors.size(); ++m) {
    int a = monitors[m].adapterIndex;
    if (a < 0 || a >= static_cast<int>(adapters.size())) continue;
    const AdapterRecord& adapter = adapters[a];
    std::string key = ScreenKeyPath(keyPath, static_cast<int>(m));
    store.WriteDword(key, "Leave Black", adapter.leaveBlack ? 1 : 0);
    store.WriteDword(key, "Disable Hardware", adapter.disableHardware ? 1 : 0);
    // Two monitors on one adapter each get that adapter's values in their own subkeys.
    WriteSavedMode(store, keyPath, static_cast<int>(m), adapter);
  }
}

}  // namespace gw::shell
