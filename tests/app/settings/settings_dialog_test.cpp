// The settings dialog: the picture-position list, what OK and Cancel write, the buttons'
// commands, and the display settings through the real shell (Cancel undoes the display
// dialog's changes in memory and leaves the store as the dialog found it).
#include <stdlib.h>

#include <gtest/gtest.h>

#include "app/settings/dialog_ids.h"
#include "app/settings/frame_rate.h"
#include "app/settings/picture_position.h"
#include "app/settings/settings_dialog.h"
#include "app/settings/shell_settings_actions.h"
#include "app/settings/web_page.h"
#include "shell/d3d_screensaver.h"
#include "shell/fakes.h"
#include "shell/screen_settings.h"
#include "temp_store.h"

namespace gw::settings {
namespace {

using testing::TempStore;

// Records each action as a string in call order so tests can compare whole sequences; webResult
// sets what OpenWebPage reports.
struct FakeActions : SettingsActions {
  std::vector<std::string> calls;
  bool webResult = true;
  void WriteScreenSettings() override { calls.push_back("write"); }
  void ReadScreenSettings() override { calls.push_back("read"); }
  void ShowDisplaySettings() override { calls.push_back("display"); }
  void ShowSoundSettings() override { calls.push_back("sound"); }
  bool OpenWebPage(const std::string& url) override {
    calls.push_back("web " + url);
    return webResult;
  }
};

TEST(SettingsDialog, OpeningWritesTheDisplaySettingsAndSelectsTheKeptPosition) {
  TempStore t;
  FakeActions actions;
  PicturePositionPreference position;
  const Preferences prefs = t.prefs();
  // Constructing the dialog writes the display settings once and selects the kept position. With
  // nothing stored that is index 2, the Fill item.
  SettingsDialog absent(actions, position, prefs);
  EXPECT_EQ(absent.selectedPosition(), 2);
  EXPECT_STREQ(SettingsDialog::kPositionItems[absent.selectedPosition()], "Fill");
  EXPECT_EQ(actions.calls, std::vector<std::string>{"write"});

  ASSERT_TRUE(prefs.Write(kPicPosName, 1));
  // A fresh preference object is needed because the first one already cached Fill; with 1 stored,
  // the new dialog selects index 1.
  PicturePositionPreference fresh;
  EXPECT_EQ(SettingsDialog(actions, fresh, prefs).selectedPosition(), 1);
}

TEST(SettingsDialog, OkWritesThePositionAndTheDisplaySettingsAgain) {
  TempStore t;
  FakeActions actions;
  PicturePositionPreference position;
  const Preferences prefs = t.prefs();
  SettingsDialog dialog(actions, position, prefs);
  dialog.SelectPosition(0);
  // Indices outside the list, such as 3 and -1, are ignored, so the selection stays 0.
  dialog.SelectPosition(3);  // not an item: ignored
  dialog.SelectPosition(-1);
  EXPECT_EQ(dialog.selectedPosition(), 0);
  // OK writes the display settings a second time, stores index 0 as the position, and updates the
  // kept preference to Stretch, so item 0 is Stretch.
  EXPECT_EQ(dialog.Command(kIdOk), kIdOk);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"write", "write"}));
  EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kPicPosName), 0u);
  EXPECT_EQ(position.Get(prefs), kPositionStretch);
}

TEST(SettingsDialog, CancelReadsTheDisplaySettingsBackAndWritesNoPosition) {
  TempStore t;
  FakeActions actions;
  PicturePositionPreference position;
  const Preferences prefs = t.prefs();
  SettingsDialog dialog(actions, position, prefs);
  dialog.SelectPosition(1);
  // Cancel reads the display settings back instead of writing them, and the store file is never
  // created. The chosen index 1 is dropped, and the kept position stays Fill.
  EXPECT_EQ(dialog.Command(kIdCancel), kIdCancel);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"write", "read"}));
  EXPECT_EQ(t.Bytes(), "<absent>");
  EXPECT_EQ(position.Get(prefs), kPositionFill);
}

TEST(SettingsDialog, FrameRateLimitIsShownChosenAndWrittenByOkOnly) {
  TempStore t;
  FakeActions actions;
  PicturePositionPreference position;
  const Preferences prefs = t.prefs();
  {
    SettingsDialog dialog(actions, position, prefs);  // nothing stored: 60
    EXPECT_EQ(dialog.maxFrameRate(), 60u);
    EXPECT_EQ(FrameRateLabel(dialog.maxFrameRate()), "60 fps");
    EXPECT_EQ(dialog.frameRateItems(), (std::vector<uint32_t>{15, 24, 30, 60, 120, 0}));
    EXPECT_EQ(FrameRateLabel(0), "Unlimited");
    dialog.SelectFrameRate(0);
    dialog.SelectFrameRate(45);  // not offered: ignored
    EXPECT_EQ(dialog.maxFrameRate(), 0u);
    // Cancel leaves the frame-rate name unstored, even though Unlimited was selected.
    dialog.Cancel();
    EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kMaxFrameRateName), std::nullopt);
  }
  {
    SettingsDialog dialog(actions, position, prefs);
    dialog.SelectFrameRate(0);
    EXPECT_EQ(dialog.Ok(), kIdOk);
    // OK stores 0, and reading it back gives 0 again rather than the default 60.
    EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kMaxFrameRateName), 0u);
    EXPECT_EQ(ReadMaxFrameRate(prefs), 0u);  // "Unlimited" stays unlimited
  }
  // A limit written by hand is offered in its place in the list and kept by OK; one beyond
  // the highest reads as the highest.
  ASSERT_TRUE(prefs.Write(kMaxFrameRateName, 45));
  SettingsDialog dialog(actions, position, prefs);
  EXPECT_EQ(dialog.maxFrameRate(), 45u);
  // The hand-written 45 is inserted between 30 and 60, so the list stays ascending with 0
  // (Unlimited) last.
  EXPECT_EQ(dialog.frameRateItems(), (std::vector<uint32_t>{15, 24, 30, 45, 60, 120, 0}));
  dialog.Ok();
  EXPECT_EQ(ReadMaxFrameRate(prefs), 45u);
  // A stored rate above the highest offered is clamped to kMaxFrameRateHighest when read.
  ASSERT_TRUE(prefs.Write(kMaxFrameRateName, 0xFFFFFFFFu));
  EXPECT_EQ(ReadMaxFrameRate(prefs), kMaxFrameRateHighest);
  // For 5000, the list keeps 15, 24, 30, 60 and 120 ahead of it, putting it at index 5, and 0
  // still ends the list.
  EXPECT_EQ(FrameRateItems(5000).back(), 0u);
  EXPECT_EQ(FrameRateItems(5000)[5], 5000u);
}

TEST(SettingsDialog, ButtonsOpenTheirDialogsAndTheWebPageWithoutEndingIt) {
  TempStore t;
  FakeActions actions;
  PicturePositionPreference position;
  const Preferences prefs = t.prefs();
  SettingsDialog dialog(actions, position, prefs);
  // Clearing drops the "write" made by construction, so only the button actions remain.
  actions.calls.clear();
  actions.webResult = false;  // no browser: nothing to report, the dialog stays
  // Every id returns 0, which keeps the dialog open. The unknown 4242 records nothing, so three
  // calls remain, and a false web result changes nothing.
  for (int id : {kIdDisplaySettings, kIdSoundSettings, kIdWebsite, 4242}) EXPECT_EQ(dialog.Command(id), 0) << id;
  ASSERT_EQ(actions.calls.size(), 3u);
  EXPECT_EQ(actions.calls[0], "display");
  EXPECT_EQ(actions.calls[1], "sound");
  EXPECT_EQ(actions.calls[2], "web " + std::string(kWebsiteUrl));
  EXPECT_TRUE(IsWebUrl(kWebsiteUrl));
}

// The shell with the saver's key, reading its display settings at start.
class KeyedSaver : public shell::CD3DScreensaver {
 public:
  explicit KeyedSaver(shell::SaverPlatform& platform) : CD3DScreensaver(platform) {
    // Setting registryKeyPath_ to the preference key puts the shell's screen settings in the same
    // store as the preferences.
    registryKeyPath_ = std::string(kPreferenceKey);
  }
  // Reading the screen settings at load fills the adapters' saved modes from the store when the
  // saver is prepared.
  void LoadSettings() override { ReadScreenSettings(); }
};

struct ShellSettingsTest : ::testing::Test {
  TempStore t;
  shell::testing::FakePlatform platform;
  void SetUp() override {
    // The fixture points the config directory at the temp store and gives the shell one hardware
    // adapter offering 640x480, 800x600 and 1280x1024.
    setenv("GLIMWRIGHT_CONFIG_DIR", t.dir.c_str(), 1);
    platform.makeDisplay = [] {
      auto d = std::make_unique<shell::testing::FakeDisplay>();
      d->adapters = {shell::testing::HardwareAdapter({{640, 480}, {800, 600}, {1280, 1024}})};
      return d;
    };
  }
  void TearDown() override { unsetenv("GLIMWRIGHT_CONFIG_DIR"); }
  // Returns the width stored for adapter 0 under the screen key derived from the preference key,
  // or nullopt if none is stored.
  std::optional<uint32_t> StoredWidth() const {
    return t.Data().ReadDword(shell::ScreenKeyPath(std::string(kPreferenceKey), 0), "Width");
  }
};

TEST_F(ShellSettingsTest, CancelDropsDisplayChangesAndLeavesTheStoreAsItWasOpened) {
  KeyedSaver saver(platform);
  // Prepare must succeed, so that the adapter list built from the fake display exists before the
  // saved mode is set.
  ASSERT_EQ(saver.Prepare(u"\"glimwright\" /c"), kS_OK);
  ASSERT_EQ(saver.adapters().size(), 1u);
  // The 800x600 mode is set before the dialog opens, so constructing the dialog writes it to the
  // store.
  saver.adapters()[0].savedWidth = 800;
  saver.adapters()[0].savedHeight = 600;
  saver.adapters()[0].savedFormat = shell::Format::X8R8G8B8;

  const Preferences prefs = t.prefs();
  ShellSettingsActions actions(saver, prefs);
  PicturePositionPreference position;
  SettingsDialog dialog(actions, position, prefs);
  EXPECT_EQ(StoredWidth(), 800u);  // opening wrote the display settings
  // Snapshot of the store as the dialog opened it; Cancel must leave exactly these bytes.
  const std::string opened = t.Bytes();

  // What the display dialog would change in memory.
  saver.adapters()[0].savedWidth = 1280;
  saver.adapters()[0].savedHeight = 1024;
  saver.adapters()[0].disableHardware = true;
  dialog.SelectPosition(0);
  // Cancel reads the display settings back from the store, restoring 800x600 and clearing
  // disableHardware, and writes no position, so the bytes match the snapshot.
  EXPECT_EQ(dialog.Cancel(), kIdCancel);
  EXPECT_EQ(t.Bytes(), opened);
  EXPECT_EQ(saver.adapters()[0].savedWidth, 800u);
  EXPECT_EQ(saver.adapters()[0].savedHeight, 600u);
  EXPECT_FALSE(saver.adapters()[0].disableHardware);
}

TEST_F(ShellSettingsTest, OkWritesTheDisplayChangesAndThePosition) {
  KeyedSaver saver(platform);
  ASSERT_EQ(saver.Prepare(u"\"glimwright\" /c"), kS_OK);
  const Preferences prefs = t.prefs();
  ShellSettingsActions actions(saver, prefs);
  PicturePositionPreference position;
  SettingsDialog dialog(actions, position, prefs);
  // Mode changes made after the dialog opens reach the store only when OK writes the display
  // settings.
  saver.adapters()[0].savedWidth = 1280;
  saver.adapters()[0].savedHeight = 1024;
  saver.adapters()[0].savedFormat = shell::Format::X8R8G8B8;
  dialog.SelectPosition(1);
  EXPECT_EQ(dialog.Ok(), kIdOk);
  EXPECT_EQ(StoredWidth(), 1280u);
  EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kPicPosName), 1u);
}

TEST_F(ShellSettingsTest, NoWebPageWhileAScreenLockerHostsTheSaver) {
  // With a host value on the platform, the saver reports that a screen locker hosts it, and
  // OpenWebPage then returns false.
  platform.host = "0x2a00007";
  KeyedSaver saver(platform);
  saver.ReadCommandLine(u"\"glimwright\"");
  ASSERT_TRUE(saver.hostedByScreenLocker());
  const Preferences prefs = t.prefs();
  ShellSettingsActions actions(saver, prefs);
  EXPECT_FALSE(actions.OpenWebPage(std::string(kWebsiteUrl)));
}

}  // namespace
}  // namespace gw::settings
