// Stored preferences: their quoted names, defaults, and the picture position kept per process.
#include <gtest/gtest.h>

#include "app/settings/picture_position.h"
#include "app/settings/preferences.h"
#include "temp_store.h"

namespace gw::settings {
namespace {

using testing::TempStore;

TEST(Preferences, AbsentValuesKeepTheirDefaults) {
  TempStore t;
  uint32_t value = 1234;
  t.prefs().Read(kPicPosName, &value);
  EXPECT_EQ(value, 1234u);
  const sound::SoundPreferences s = t.prefs().ReadSound();
  EXPECT_EQ(s.volume, 100u);
  EXPECT_EQ(s.balance, 50u);
  EXPECT_EQ(s.mute, 0u);
  PicturePositionPreference position;
  EXPECT_EQ(position.Get(t.prefs()), kPositionFill);
  // Read leaves its output untouched when the name is absent, so the preset 1234 survives; the
  // sound defaults are volume 100, balance 50 and mute 0, and the position defaults to Fill.
  EXPECT_EQ(t.Bytes(), "<absent>");  // reading creates nothing
}

// Names are stored with their quote characters included, so looking up the bare PicPos finds
// nothing. The values 30, 0 and 1 passed to WriteSound land as volume, balance and mute in that
// order.
TEST(Preferences, ValuesAreStoredUnderTheirQuotedNamesInTheSaverKey) {
  TempStore t;
  ASSERT_TRUE(t.prefs().Write(kPicPosName, 1));
  ASSERT_TRUE(t.prefs().WriteSound({30, 0, 1}));
  const config::ConfigData data = t.Data();
  const std::string key = "Software\\Brimvale\\Tessaline\\Screensaver";
  EXPECT_EQ(data.ReadDword(key, "\"PicPos\""), 1u);
  EXPECT_EQ(data.ReadDword(key, "\"SoundVolume\""), 30u);
  EXPECT_EQ(data.ReadDword(key, "\"SoundBalance\""), 0u);
  EXPECT_EQ(data.ReadDword(key, "\"MuteSound\""), 1u);
  EXPECT_FALSE(data.ReadDword(key, "PicPos"));
  uint32_t value = 9;
  // Read looks up the same quoted name, so the preset 9 is overwritten with the stored 1.
  t.prefs().Read(kPicPosName, &value);
  EXPECT_EQ(value, 1u);
}

TEST(Preferences, AStoreThatCannotBeReadGivesDefaultsAndRefusesWrites) {
  TempStore t;
  // With a directory at the store's file path, reads fall back to defaults and Write returns false
  // without replacing the directory.
  std::filesystem::create_directory(t.file);  // a folder where the file should be
  const Preferences prefs = t.prefs();
  EXPECT_EQ(prefs.ReadSound().volume, 100u);
  EXPECT_FALSE(prefs.Write(kPicPosName, 0));
  EXPECT_TRUE(std::filesystem::is_directory(t.file));
}

// Get caches the first value it reads, so a later Write through Preferences goes unseen; Set
// updates both the cached value and the store.
TEST(PicturePosition, ReadOnceThenKeptAndUpdatedByWriting) {
  TempStore t;
  ASSERT_TRUE(t.prefs().Write(kPicPosName, kPositionFit));
  PicturePositionPreference position;
  EXPECT_EQ(position.Get(t.prefs()), kPositionFit);
  ASSERT_TRUE(t.prefs().Write(kPicPosName, kPositionStretch));  // behind its back
  EXPECT_EQ(position.Get(t.prefs()), kPositionFit);

  EXPECT_TRUE(position.Set(t.prefs(), kPositionFill));
  EXPECT_EQ(position.Get(t.prefs()), kPositionFill);
  EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kPicPosName), kPositionFill);

  EXPECT_FALSE(position.Set(t.prefs(), 3));  // not a position: neither kept nor written
  EXPECT_EQ(position.Get(t.prefs()), kPositionFill);
  EXPECT_EQ(t.Data().ReadDword(kPreferenceKey, kPicPosName), kPositionFill);
}

// Any stored value that is not a position reads as Fill, including 3, 7 and the largest 32-bit
// value.
TEST(PicturePosition, AStoredValueThatIsNoPositionReadsAsFill) {
  for (uint32_t stored : {3u, 7u, 0xFFFFFFFFu}) {
    TempStore t;
    ASSERT_TRUE(t.prefs().Write(kPicPosName, stored));
    PicturePositionPreference position;
    EXPECT_EQ(position.Get(t.prefs()), kPositionFill) << stored;
  }
}

TEST(PicturePosition, TheProcessReadsThisUsersStoreOnce) {
  TempStore t;
  // Pointing the config directory variable at the temp store makes the process-wide reader use
  // this store. The second read still gives Stretch because the value is held for the process, and
  // ProcessPicturePosition returns one shared object.
  setenv("GLIMWRIGHT_CONFIG_DIR", t.dir.c_str(), 1);
  ASSERT_TRUE(t.prefs().Write(kPicPosName, kPositionStretch));
  EXPECT_EQ(ReadPicturePosition(), kPositionStretch);
  ASSERT_TRUE(t.prefs().Write(kPicPosName, kPositionFit));
  EXPECT_EQ(ReadPicturePosition(), kPositionStretch);
  EXPECT_EQ(&ProcessPicturePosition(), &ProcessPicturePosition());
  // Unsetting the variable keeps later tests from inheriting this directory.
  unsetenv("GLIMWRIGHT_CONFIG_DIR");
}

}  // namespace
}  // namespace gw::settings
