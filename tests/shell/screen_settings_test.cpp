/*
 * Checks how per-monitor display settings are stored under a base key. Monitor i is written under
 * "Screen i+1" with the values and 16-byte identifier of the adapter it points at. Reading back
 * applies those values only when the stored identifier is absent or matches that adapter, and
 * otherwise keeps only Leave Black. The every-screen flag and the check, made before any window
 * exists, of whether Screen 1 turns the hardware off are tested as well.
 */
#include <gtest/gtest.h>

#include "shell/screen_settings.h"

namespace gw::shell {
namespace {

constexpr const char* kKey = "Software\\Brimvale\\Tessaline\\Screensaver\\";

// Monitor 0 uses adapter 1 and monitor 2 uses adapter 0, so adapter 1's values land under "Screen
// 1" and adapter 0's under "Screen 3". Monitor 1 has no adapter (-1). The two identifiers differ,
// so a mismatch can be detected.
struct ScreenSettingsTest : ::testing::Test {
  std::vector<MonitorRecord> monitors{3};
  std::vector<AdapterRecord> adapters{2};
  config::ConfigData store;
  void SetUp() override {
    monitors[0].adapterIndex = 1;  // "Screen 1"
    monitors[1].adapterIndex = -1;
    monitors[2].adapterIndex = 0;  // "Screen 3"
    adapters[0].identifier.deviceId.fill(0x11);
    adapters[1].identifier.deviceId.fill(0x22);
  }
};

TEST_F(ScreenSettingsTest, RoundTrip) {
  adapters[1].leaveBlack = true;
  adapters[1].savedWidth = 1024, adapters[1].savedHeight = 768, adapters[1].savedFormat = Format::X8R8G8B8;
  adapters[0].disableHardware = true;
  WriteScreenSettings(store, kKey, monitors, adapters, true);
  EXPECT_EQ(store.ReadDword(std::string(kKey) + "Screen 1", "Width"), 1024u);
  EXPECT_EQ(store.ReadDword(std::string(kKey) + "Screen 3", "Disable Hardware"), 1u);
  EXPECT_EQ(store.FindKey(std::string(kKey) + "Screen 2"), nullptr);  // no adapter: nothing written
  EXPECT_EQ(store.ReadBinary(std::string(kKey) + "Screen 1", "Adapter ID")->size(), 16u);

  std::vector<AdapterRecord> fresh(2);
  fresh[0].identifier = adapters[0].identifier;
  fresh[1].identifier = adapters[1].identifier;
  // Fresh records carry only the identifiers, so every other value checked below comes from the
  // store. same comes back true because each stored identifier matches.
  bool same = false;
  ReadScreenSettings(store, kKey, monitors, fresh, &same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(fresh[1].leaveBlack);
  EXPECT_EQ(fresh[1].savedWidth, 1024u);
  EXPECT_EQ(fresh[1].savedFormat, Format::X8R8G8B8);
  EXPECT_TRUE(fresh[0].disableHardware);
}

TEST_F(ScreenSettingsTest, EveryScreenPlaysIsOffUntilWritten) {
  EXPECT_FALSE(ReadEveryScreenPlays(store, kKey));
  WriteEveryScreenPlays(store, kKey, true);
  EXPECT_EQ(store.ReadDword(kKey, "Every Screen Plays"), 1u);
  EXPECT_TRUE(ReadEveryScreenPlays(store, kKey));
  WriteEveryScreenPlays(store, kKey, false);
  EXPECT_FALSE(ReadEveryScreenPlays(store, kKey));
}

// The stored ID matches neither adapter, so of the values under Screen 1 only Leave Black reaches
// adapter 1. The width stays 0. A null same-pointer is accepted.
TEST_F(ScreenSettingsTest, AnotherAdaptersIdKeepsOnlyLeaveBlack) {
  std::string screen1 = std::string(kKey) + "Screen 1";
  store.WriteBinary(screen1, "Adapter ID", std::vector<uint8_t>(16, 0x99));
  store.WriteDword(screen1, "Leave Black", 1);
  store.WriteDword(screen1, "Disable Hardware", 1);
  store.WriteDword(screen1, "Width", 800);
  ReadScreenSettings(store, kKey, monitors, adapters, nullptr);
  EXPECT_TRUE(adapters[1].leaveBlack);
  EXPECT_FALSE(adapters[1].disableHardware);
  EXPECT_EQ(adapters[1].savedWidth, 0u);
}

// With no Adapter ID stored, the key counts as this adapter's: Width 640 is applied. Height and
// Leave Black, absent from the store, keep what the record already held, and same stays true.
TEST_F(ScreenSettingsTest, AbsentIdCountsAsThisAdapterAndAbsentValuesChangeNothing) {
  std::string screen3 = std::string(kKey) + "Screen 3";
  store.WriteDword(screen3, "Width", 640);
  adapters[0].savedHeight = 480;
  adapters[0].leaveBlack = true;
  bool same = true;
  ReadScreenSettings(store, kKey, monitors, adapters, &same);
  EXPECT_EQ(adapters[0].savedWidth, 640u);
  EXPECT_EQ(adapters[0].savedHeight, 480u);
  EXPECT_TRUE(adapters[0].leaveBlack);
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace gw::shell

namespace gw::shell {
namespace {

// The saver decides before any window exists whether the GL driver must be the software
// one: only "Screen 1"'s own setting for this very adapter may turn the hardware off.
TEST(ScreenDisablesHardware, OnlyTheScreensOwnAdapterOrAnAbsentIdCounts) {
  // No trailing backslash here, unlike kKey. Index 0 passed below selects the "Screen 1" subkey.
  const std::string key = "Software\\Brimvale\\Tessaline\\Screensaver";
  std::array<uint8_t, 16> thisAdapter{};
  thisAdapter.fill(0x22);
  struct Case {
    const char* what;
    int screen;                       // the "Screen n" key written (1-based)
    uint32_t disable;
    std::vector<uint8_t> storedId;    // empty: no "Adapter ID" value
    bool expected;
  } cases[] = {
      {"nothing stored", 0, 0, {}, false},
      {"this adapter's key", 1, 1, std::vector<uint8_t>(16, 0x22), true},
      {"no stored adapter", 1, 1, {}, true},
      {"an all-zero adapter", 1, 1, std::vector<uint8_t>(16, 0), true},
      {"turned on again", 1, 0, std::vector<uint8_t>(16, 0x22), false},
      {"a stale key of another adapter", 1, 1, std::vector<uint8_t>(16, 0x99), false},
      {"another screen's key", 9, 1, std::vector<uint8_t>(16, 0x22), false},
  };
  // Each case gets a fresh store. Screen 0 writes nothing, and an empty storedId leaves the ID
  // out. Hardware is off only when Screen 1 holds a nonzero flag and its ID does not name another
  // adapter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config::ConfigData store;
    if (c.screen > 0) {
      const std::string screen = key + "\\Screen " + std::to_string(c.screen);
      store.WriteDword(screen, "Disable Hardware", c.disable);
      if (!c.storedId.empty()) store.WriteBinary(screen, "Adapter ID", c.storedId);
    }
    EXPECT_EQ(ScreenDisablesHardware(store, key, 0, thisAdapter), c.expected);
  }
}

}  // namespace
}  // namespace gw::shell
