#pragma once
// The per-monitor display choices kept in the settings store under the saver's key:
// "AllScreensSame", "Every Screen Plays", and per monitor with an adapter a subkey "Screen <n>" (n from 1) with
// "Leave Black", "Disable Hardware", "Width", "Height", "Format" and "Adapter ID".
#include <string>
#include <vector>

#include "platform/config/config_data.h"
#include "shell/adapter_record.h"
#include "shell/monitor_record.h"

namespace gw::shell {

std::string ScreenKeyPath(const std::string& keyPath, int monitorIndex);

// Absent values leave the fields as they are. The adapter-specific values are read only
// when the stored "Adapter ID" is this adapter's or absent (all zero).
void ReadScreenSettings(const config::ConfigData& store, const std::string& keyPath,
                        const std::vector<MonitorRecord>& monitors, std::vector<AdapterRecord>& adapters,
                        bool* allScreensSame);
void WriteScreenSettings(config::ConfigData& store, const std::string& keyPath,
                         const std::vector<MonitorRecord>& monitors, const std::vector<AdapterRecord>& adapters,
                         bool allScreensSame);

// Whether every screen with an adapter plays the show ("Every Screen Plays"), instead of the
// one screen the saver picks; off when absent.
bool ReadEveryScreenPlays(const config::ConfigData& store, const std::string& keyPath);
void WriteEveryScreenPlays(config::ConfigData& store, const std::string& keyPath, bool everyScreenPlays);

// Whether "Disable Hardware" is on for the screen `monitorIndex` (0 for "Screen 1") driven by
// the adapter `adapterId`. Like every adapter-specific value it counts only when the
// screen's stored "Adapter ID" is that adapter's or absent (all zero): a key left by another
// adapter turns nothing off.
bool ScreenDisablesHardware(const config::ConfigData& store, const std::string& keyPath, int monitorIndex,
                            const std::array<uint8_t, 16>& adapterId);

// The saved mode of one adapter after a full-screen fallback.
void WriteSavedMode(config::ConfigData& store, const std::string& keyPath, int monitorIndex,
                    const AdapterRecord& adapter);

}  // namespace gw::shell
