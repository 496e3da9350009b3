/*
 * Drives DisplaySettingsDialog over caller-owned monitor and adapter records, checking its view
 * model and what it writes back into those records. Choices are written into the records as they
 * are made. Cancel puts back what the records held when the dialog was built, and Ok keeps them.
 * The mode list starts with an Automatic entry whose data is -1, and each later entry carries its
 * mode's index in the kind. With two monitors, an optional pointer to the every-screen flag adds
 * per-monitor tabs whose leave-black setting is kept in each adapter record.
 */
#include <set>

#include <gtest/gtest.h>

#include "shell/display_settings_dialog.h"

namespace gw::shell {
namespace {

// Mode of the given size and format with D16 depth, for filling kinds directly.
ModeRecord M(uint32_t w, uint32_t h, Format f = Format::X8R8G8B8) { return {w, h, f, 0, Format::D16}; }

// One monitor mapped to one adapter with usable hardware and software. Its single kind lists
// 640x480, 800x600 in R5G6B5, then 1024x768.
struct DialogTest : ::testing::Test {
  std::vector<MonitorRecord> monitors{1};
  std::vector<AdapterRecord> adapters{1};
  // Reverse-order flag that the dialog changes and Cancel restores.
  bool reverse = false;
  void SetUp() override {
    monitors[0].adapterIndex = 0;
    monitors[0].adapterName = "Test GPU";
    AdapterRecord& a = adapters[0];
    a.monitorIndex = 0;
    a.hasHardware = a.hardwareUsable = a.hasSoftware = a.softwareUsable = true;
    DeviceKindRecord kind;
    kind.modes = {M(640, 480), M(800, 600, Format::R5G6B5), M(1024, 768)};
    a.deviceKinds = {kind};
  }
};

TEST_F(DialogTest, ViewShowsNameRenderingAndModes) {
  DisplaySettingsDialog dialog(monitors, adapters, reverse);
  const auto& v = dialog.view();
  EXPECT_EQ(v.adapterName, "Test GPU");
  EXPECT_EQ(v.renderingText, DisplaySettingsString(2210));
  EXPECT_TRUE(v.disableEnabled);
  EXPECT_FALSE(v.disableChecked);
  // Automatic plus three modes; the view index is the mode index plus one, so entry 3 carries data
  // 2.
  ASSERT_EQ(v.modes.size(), 4u);
  EXPECT_EQ(v.modes[0].text, "Automatic");
  EXPECT_EQ(v.modes[0].data, -1);
  EXPECT_EQ(v.modes[1].text, "640 by 480, 32 bit color");
  EXPECT_EQ(v.modes[2].text, "800 by 600, 16 bit color");
  EXPECT_EQ(v.modes[3].data, 2);
  // Nothing is saved, so Automatic is selected.
  EXPECT_EQ(v.selectedMode, 0);
}

TEST_F(DialogTest, SavedModeIsSelectedAndSelectionStoresIt) {
  adapters[0].savedWidth = 1024, adapters[0].savedHeight = 768, adapters[0].savedFormat = Format::X8R8G8B8;
  DisplaySettingsDialog dialog(monitors, adapters, reverse);
  // The saved 1024x768 X8R8G8B8 matches mode 2, shown at view index 3.
  EXPECT_EQ(dialog.view().selectedMode, 3);
  // View entry 2 is mode 1, 800x600 R5G6B5, and it is stored as the saved mode at once.
  dialog.SelectMode(2);
  EXPECT_EQ(adapters[0].savedWidth, 800u);
  EXPECT_EQ(adapters[0].savedFormat, Format::R5G6B5);
  // Automatic clears the saved mode to 0 by 0 in Format::Unknown.
  dialog.SelectMode(0);
  EXPECT_EQ(adapters[0].savedWidth, 0u);
  EXPECT_EQ(adapters[0].savedHeight, 0u);
  EXPECT_EQ(adapters[0].savedFormat, Format::Unknown);
  dialog.SelectMode(99);  // out of range: ignored
  EXPECT_EQ(adapters[0].savedWidth, 0u);
}

// Cancel undoes the disable flag, the saved mode and the reverse flag together, though each was
// written into the records when set.
TEST_F(DialogTest, CancelRestoresEveryRecordOkKeeps) {
  {
    DisplaySettingsDialog dialog(monitors, adapters, reverse);
    dialog.SetDisableHardware(true);
    EXPECT_EQ(dialog.view().renderingText, DisplaySettingsString(2211));
    dialog.SelectMode(1);
    dialog.SetReverseOrder(true);
    dialog.Cancel();
  }
  EXPECT_FALSE(adapters[0].disableHardware);
  EXPECT_EQ(adapters[0].savedWidth, 0u);
  EXPECT_FALSE(reverse);
  DisplaySettingsDialog dialog(monitors, adapters, reverse);
  dialog.SetDisableHardware(true);
  dialog.SelectMode(1);
  dialog.Ok();
  EXPECT_TRUE(adapters[0].disableHardware);
  EXPECT_EQ(adapters[0].savedWidth, 640u);
}

TEST_F(DialogTest, HelpAndRenderingTextsByAdapterAbilities) {
  struct Row {
    bool hasHal, disabled, halUsable, hasSw, swUsable;
    int help, rendering;
  };
  // Each row holds the adapter flags, then the help and rendering string ids expected for them.
  const Row rows[] = {
      {true, false, true, false, false, 2200, 2210},  {true, false, false, true, true, 2201, 2211},
      {true, false, false, true, false, 2202, 2212},  {true, false, false, false, false, 2203, 2212},
      {false, false, false, true, true, 2204, 2211},  {false, false, false, true, false, 2205, 2212},
      {false, false, false, false, false, 2206, 2212}, {true, true, true, true, true, 2207, 2211},
      {true, true, true, true, false, 2208, 2212},    {true, true, true, false, false, 2209, 2212},
  };
  for (const Row& r : rows) {
    AdapterRecord& a = adapters[0];
    a.hasHardware = r.hasHal;
    a.disableHardware = r.disabled;
    a.hardwareUsable = r.halUsable;
    a.hasSoftware = r.hasSw;
    a.softwareUsable = r.swUsable;
    // Without any usable kind ChooseAdapter finds nothing; the dialog then shows no adapter.
    const bool shown = r.halUsable || r.swUsable;
    DisplaySettingsDialog dialog(monitors, adapters, reverse);
    SCOPED_TRACE(r.help);
    // With nothing usable, 2206 is expected whatever the row says.
    EXPECT_EQ(dialog.HelpStringId(), shown ? r.help : 2206);
    EXPECT_EQ(dialog.view().renderingText, DisplaySettingsString(r.rendering));
    // The disable-hardware box is enabled exactly in the rows where hardware is usable.
    EXPECT_EQ(dialog.view().disableEnabled, r.halUsable);
    EXPECT_FALSE(dialog.HelpText().empty());
  }
}

// Two monitors: the second one's adapter can only draw in software.
struct TwoMonitorDialogTest : DialogTest {
  bool everyScreen = false;
  void SetUp() override {
    DialogTest::SetUp();
    monitors.resize(2);
    adapters.resize(2);
    monitors[1].adapterIndex = 1;
    monitors[1].adapterName = "Second GPU";
    AdapterRecord& b = adapters[1];
    // Copied from the first adapter and stripped of hardware, so it keeps a usable software kind.
    b = adapters[0];
    b.monitorIndex = 1;
    b.hasHardware = b.hardwareUsable = false;
  }
};

// While one screen plays, ChooseAdapter picks the hardware adapter and no tabs show. Turning every
// screen on writes through the pointer and shows one tab per monitor, each bound to its own
// adapter.
TEST_F(TwoMonitorDialogTest, EveryScreenShowsATabPerMonitorWithItsUsage) {
  DisplaySettingsDialog dialog(monitors, adapters, reverse, &everyScreen);
  EXPECT_TRUE(dialog.view().everyScreenEnabled);
  EXPECT_TRUE(dialog.view().monitorTabs.empty());  // one screen plays: the picked adapter, no tabs
  EXPECT_EQ(dialog.view().adapterName, "Test GPU");
  EXPECT_TRUE(dialog.view().modesEnabled);

  dialog.SetEveryScreenPlays(true);
  EXPECT_TRUE(everyScreen);
  EXPECT_EQ(dialog.view().monitorTabs, (std::vector<std::string>{"Monitor 1", "Monitor 2"}));
  dialog.SelectMonitor(1);
  EXPECT_EQ(dialog.view().adapterName, "Second GPU");
  EXPECT_EQ(dialog.view().renderingText, DisplaySettingsString(2211));
  EXPECT_TRUE(dialog.view().usageEnabled);
  EXPECT_FALSE(dialog.view().leaveBlackChecked);

  dialog.SetLeaveBlack(true);  // "Display nothing on this monitor" turns its modes off
  // Leave-black is stored only on the selected tab's adapter.
  EXPECT_TRUE(adapters[1].leaveBlack);
  EXPECT_FALSE(adapters[0].leaveBlack);
  EXPECT_FALSE(dialog.view().modesEnabled);
  dialog.SelectMonitor(5);  // no such tab: ignored
  EXPECT_EQ(dialog.view().selectedTab, 1);

  dialog.Cancel();  // back to one screen, both monitors playing
  EXPECT_FALSE(everyScreen);
  EXPECT_FALSE(adapters[1].leaveBlack);
  EXPECT_TRUE(dialog.view().monitorTabs.empty());
}

TEST_F(TwoMonitorDialogTest, AMonitorThatCannotDrawShowsNothingCheckedAndDisabled) {
  // With no usable kind, the second monitor's tab shows leave-black checked and locked.
  adapters[1].hasSoftware = adapters[1].softwareUsable = false;
  everyScreen = true;
  DisplaySettingsDialog dialog(monitors, adapters, reverse, &everyScreen);
  dialog.SelectMonitor(1);
  EXPECT_FALSE(dialog.view().usageEnabled);
  EXPECT_TRUE(dialog.view().leaveBlackChecked);
  dialog.SetLeaveBlack(false);  // disabled buttons do nothing
  EXPECT_TRUE(dialog.view().leaveBlackChecked);
}

// A single monitor disables the every-screen choice, and setting it leaves the flag untouched.
TEST_F(DialogTest, OneMonitorOffersNoEveryScreenChoice) {
  bool everyScreen = false;
  DisplaySettingsDialog dialog(monitors, adapters, reverse, &everyScreen);
  EXPECT_FALSE(dialog.view().everyScreenEnabled);
  dialog.SetEveryScreenPlays(true);
  EXPECT_FALSE(everyScreen);
}

// Ids 2200 to 2212 must all give text; insert returning false catches any two ids sharing one
// text.
TEST(DisplaySettingsStrings, EveryHelpAndRenderingStringExistsAndDiffers) {
  std::set<std::string> seen;
  for (int id = 2200; id <= 2212; ++id) {
    std::string s = DisplaySettingsString(id);
    EXPECT_FALSE(s.empty()) << id;
    EXPECT_TRUE(seen.insert(s).second) << id;
  }
}

}  // namespace
}  // namespace gw::shell
