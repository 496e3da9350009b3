// The sound dialog: the inverted volume trackbar, the mute box, the balance OK always
// writes as 0, and Cancel writing nothing.
#include <gtest/gtest.h>

#include "app/settings/dialog_ids.h"
#include "app/settings/sound_dialog.h"
#include "temp_store.h"

namespace gw::settings {
namespace {

using testing::TempStore;

// Each case starts with a fresh store; when stored is false nothing is written and the dialog
// opens on defaults.
TEST(SoundDialog, OpensWithTheTrackbarAtOneHundredMinusTheVolume) {
  struct Case {
    bool stored;
    uint32_t volume, mute;
    int position;
    bool checked;
  } cases[] = {
      {false, 0, 0, 0, false},     // defaults: full volume sits at the top
      {true, 40, 1, 60, true},
      {true, 0, 7, 100, true},     // any nonzero value mutes
      {true, 250, 0, 0, false},    // beyond the range: the top, not a wrapped value
  };
  for (const Case& c : cases) {
    TempStore t;
    if (c.stored) {
      // Balance 50 is written only to fill the record; these cases check volume and mute alone.
      ASSERT_TRUE(t.prefs().WriteSound({c.volume, 50, c.mute}));
    }
    const Preferences prefs = t.prefs();
    SoundDialog dialog(prefs);
    EXPECT_EQ(dialog.trackbarPosition(), c.position) << c.volume;
    EXPECT_EQ(dialog.muteChecked(), c.checked) << c.volume;
  }
}

// Positions outside 0 to 100 are clamped: -20 writes volume 100 like position 0, and 130 writes 0
// like position 100; a checked mute writes 1.
TEST(SoundDialog, OkWritesTheVolumeFromTheTrackbarMuteAndBalanceZero) {
  struct Case {
    int position;
    bool mute;
    uint32_t volume, muteValue;
  } cases[] = {{0, false, 100, 0}, {100, true, 0, 1}, {30, false, 70, 0}, {-20, false, 100, 0}, {130, true, 0, 1}};
  for (const Case& c : cases) {
    TempStore t;
    // The stored balance of 77 must come back as 0 after Ok, whatever the trackbar and mute are
    // set to.
    ASSERT_TRUE(t.prefs().WriteSound({55, 77, 0}));
    const Preferences prefs = t.prefs();
    SoundDialog dialog(prefs);
    dialog.SetTrackbarPosition(c.position);
    dialog.SetMute(c.mute);
    EXPECT_EQ(dialog.Ok(), kIdOk);
    const sound::SoundPreferences written = t.prefs().ReadSound();
    EXPECT_EQ(written.volume, c.volume) << c.position;
    EXPECT_EQ(written.balance, 0u) << c.position;
    EXPECT_EQ(written.mute, c.muteValue) << c.position;
  }
}

// Ok with nothing changed still rewrites the record: a stored mute of 9 comes back as 1 and
// balance 50 as 0, while volume 64 is kept.
TEST(SoundDialog, OkUnchangedStillWritesBalanceZeroAndMuteAsOne) {
  TempStore t;
  ASSERT_TRUE(t.prefs().WriteSound({64, 50, 9}));
  const Preferences prefs = t.prefs();
  SoundDialog dialog(prefs);
  dialog.Ok();
  const sound::SoundPreferences written = t.prefs().ReadSound();
  EXPECT_EQ(written.volume, 64u);
  EXPECT_EQ(written.balance, 0u);
  EXPECT_EQ(written.mute, 1u);
}

TEST(SoundDialog, CancelWritesNothing) {
  // With no settings file at all, Cancel must not create one: Bytes() still answers "<absent>".
  TempStore absent;
  {
    const Preferences prefs = absent.prefs();
    SoundDialog dialog(prefs);
    dialog.SetTrackbarPosition(80);
    EXPECT_EQ(dialog.Cancel(), kIdCancel);
  }
  EXPECT_EQ(absent.Bytes(), "<absent>");

  TempStore stored;
  ASSERT_TRUE(stored.prefs().WriteSound({20, 50, 0}));
  // The bytes are copied before the trackbar and mute change, so the file must read exactly the
  // same after Cancel.
  const std::string before = stored.Bytes();
  const Preferences prefs = stored.prefs();
  SoundDialog dialog(prefs);
  dialog.SetTrackbarPosition(0);
  dialog.SetMute(true);
  EXPECT_EQ(dialog.Cancel(), kIdCancel);
  EXPECT_EQ(stored.Bytes(), before);
}

}  // namespace
}  // namespace gw::settings
