// The settings and sound dialogs drawn for real under X, compared with reference pictures;
// the volume trackbar's grab stands where the inverted position puts it.
#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/settings/dialog_ids.h"
#include "app/settings/dialog_layout.h"
#include "app/settings/picture_position.h"
#include "app/settings/settings_dialog.h"
#include "app/settings/settings_ui.h"
#include "app/settings/sound_dialog.h"
#include "app/settings/sound_ui.h"
#include "platform/imgui/dialog_host.h"
#include "support/reference_image.h"
#include "support/render_device.h"
#include "support/window_capture.h"
#include "temp_store.h"

namespace gw::settings {
namespace {

// Every action does nothing and OpenWebPage reports false, so the dialog can be built and drawn
// without writing screen settings, opening other dialogs or starting a browser.
struct NoActions : SettingsActions {
  void WriteScreenSettings() override {}
  void ReadScreenSettings() override {}
  void ShowDisplaySettings() override {}
  void ShowSoundSettings() override {}
  bool OpenWebPage(const std::string&) override { return false; }
};

// Draws a few frames (the first ones settle fonts and layout) and captures the window.
bool Shoot(gw::ui::DialogHost& host, const std::function<int()>& draw, gfx::Pixels* pixels) {
  // The command is ORed over all six frames, so an id returned in any frame, not only the last,
  // makes the expectation below fail.
  int command = 0;
  for (int i = 0; i < 6; ++i) host.Frame([&] { command |= draw(); });
  EXPECT_EQ(command, 0);  // nothing pressed by itself
  return test::CaptureWindow(host.window(), pixels);
}

// Steps four bytes per pixel and tests only the first byte (red in rgba order) against 96; a 100
// by 100 capture has 40000 bytes and can count at most 10000 dark pixels.
size_t DarkPixels(const gfx::Pixels& p) {
  size_t dark = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) dark += p.rgba[i] < 96;
  return dark;
}

TEST(SettingsUi, SettingsDialogLooksLikeTheReference) {
  // Without DISPLAY the test returns through RenderUnavailable instead of failing, so it only
  // draws where an X server is reachable.
  if (!std::getenv("DISPLAY")) return test::RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  testing::TempStore t;
  const Preferences prefs = t.prefs();
  NoActions actions;
  PicturePositionPreference position;
  SettingsDialog dialog(actions, position, prefs);  // no PicPos: "Fill"

  gw::ui::DialogHost host;
  ASSERT_TRUE(host.Open("Glimwright", SettingsWindowWidth(), SettingsWindowHeight())) << "no GL window";
  gfx::Pixels pixels;
  ASSERT_TRUE(Shoot(host, [&] { return DrawSettingsDialog(dialog); }, &pixels));
  // The capture must have exactly the requested window size, so a size mismatch stops the test
  // here, before the reference comparison.
  ASSERT_EQ(pixels.width, static_cast<uint32_t>(SettingsWindowWidth()));
  ASSERT_EQ(pixels.height, static_cast<uint32_t>(SettingsWindowHeight()));
  // More than 1000 dark pixels shows that text and controls were drawn; fewer than a quarter of
  // all pixels (rgba.size() / 4 is the pixel count, divided by 4 again) rules out a capture that
  // is mostly dark.
  EXPECT_GT(DarkPixels(pixels), 1000u);
  EXPECT_LT(DarkPixels(pixels), pixels.rgba.size() / 4 / 4);
  EXPECT_TRUE(test::MatchesReference(pixels, "settings_dialog", {48, 0.01}));
}

TEST(SettingsUi, SoundDialogShowsFullVolumeAtTheTop) {
  if (!std::getenv("DISPLAY")) return test::RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  testing::TempStore t;
  // Volume 70 is stored with mute 1, so the dialog opens with the trackbar at 100 - 70 = 30,
  // checked before anything is drawn.
  ASSERT_TRUE(t.prefs().WriteSound({70, 50, 1}));
  const Preferences prefs = t.prefs();
  SoundDialog dialog(prefs);
  ASSERT_EQ(dialog.trackbarPosition(), 30);

  gw::ui::DialogHost host;
  ASSERT_TRUE(host.Open("Sound Settings", SoundWindowWidth(), SoundWindowHeight())) << "no GL window";
  gfx::Pixels pixels;
  ASSERT_TRUE(Shoot(host, [&] { return DrawSoundDialog(dialog); }, &pixels));
  ASSERT_EQ(pixels.width, static_cast<uint32_t>(SoundWindowWidth()));

  // The grab (the style's blue) in the trackbar's column: its centre 30 % of the way down.
  const WindowRect track = ToPixels(sound_layout::kVolume);
  // The mean row of every matching pixel inside the trackbar's rectangle gives the grab's vertical
  // centre.
  double sumY = 0;
  int count = 0;
  for (uint32_t y = static_cast<uint32_t>(track.y); y < track.y + track.height; ++y) {
    for (uint32_t x = static_cast<uint32_t>(track.x); x < track.x + track.width; ++x) {
      const uint8_t* px = &pixels.rgba[(y * pixels.width + x) * 4];
      // A pixel belongs to the grab when blue is above 180 and red below 150; green is not tested.
      if (px[2] > 180 && px[0] < 150) {
        sumY += y;
        ++count;
      }
    }
  }
  // More than 20 matches are required, so the mean does not rest on a few stray pixels and count
  // is never zero below.
  ASSERT_GT(count, 20);
  // The usable span starts 7 pixels below the track's top and is 14 pixels shorter than it: a
  // track at y 50 with height 100 expects its centre at 57 + 0.3 * 86 = 82.8, within 4 pixels.
  const float usableTop = track.y + 2 + 5, usable = track.height - 4 - 10;
  EXPECT_NEAR(sumY / count, usableTop + 0.3 * usable, 4.0);

  EXPECT_TRUE(test::MatchesReference(pixels, "sound_dialog", {48, 0.01}));
}

// Enter presses the default button (OK) and Escape is Cancel, in both dialogs.
TEST(SettingsUi, EnterIsOkAndEscapeIsCancel) {
  if (!std::getenv("DISPLAY")) return test::RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  testing::TempStore t;
  const Preferences prefs = t.prefs();
  NoActions actions;
  PicturePositionPreference position;
  SettingsDialog settings(actions, position, prefs);
  SoundDialog sound(prefs);
  // Both draw functions use dialogs built from the same preferences; each gets a fresh host below.
  const std::function<int()> draws[] = {[&] { return DrawSettingsDialog(settings); },
                                        [&] { return DrawSoundDialog(sound); }};
  for (const auto& draw : draws) {
    gw::ui::DialogHost host;
    // The settings dialog is also opened at the sound dialog's size, since only the key handling
    // is checked here, not the picture.
    ASSERT_TRUE(host.Open("Keys", SoundWindowWidth(), SoundWindowHeight())) << "no GL window";
    // For each key, three quiet frames must return nothing first, so the expected command can only
    // come from the pushed key.
    for (auto [key, command] : {std::pair{SDL_SCANCODE_RETURN, kIdOk}, std::pair{SDL_SCANCODE_ESCAPE, kIdCancel}}) {
      int seen = 0;
      for (int i = 0; i < 3; ++i) host.Frame([&] { seen |= draw(); });
      EXPECT_EQ(seen, 0);
      // The key goes in as a down and then an up event, with one frame drawn after each, and every
      // frame's result is ORed, so an extra or different command shows up as another value.
      for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        // The window id ties the event to this host's window, and sym is taken from the scancode
        // through SDL so both fields agree.
        e.key.windowID = SDL_GetWindowID(host.window());
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&e);
        host.Frame([&] { seen |= draw(); });
      }
      EXPECT_EQ(seen, command) << key;
    }
  }
}

// The sound dialog runs in a window of its own while the settings window waits; once it is
// gone the settings window must draw exactly as before (each window keeps its own contexts).
TEST(SettingsUi, SettingsDialogDrawsAsBeforeAfterANestedDialog) {
  if (!std::getenv("DISPLAY")) return test::RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  testing::TempStore t;
  const Preferences prefs = t.prefs();
  NoActions actions;
  PicturePositionPreference position;
  SettingsDialog dialog(actions, position, prefs);
  gw::ui::DialogHost host;
  ASSERT_TRUE(host.Open("Glimwright", SettingsWindowWidth(), SettingsWindowHeight())) << "no GL window";
  gfx::Pixels before;
  ASSERT_TRUE(Shoot(host, [&] { return DrawSettingsDialog(dialog); }, &before));
  {
    // The nested dialog and its host live only in this block, so both are destroyed before the
    // settings window draws again.
    SoundDialog sound(prefs);
    gw::ui::DialogHost nested;
    ASSERT_TRUE(nested.Open("Sound Settings", SoundWindowWidth(), SoundWindowHeight()));
    gfx::Pixels shot;
    ASSERT_TRUE(Shoot(nested, [&] { return DrawSoundDialog(sound); }, &shot));
  }
  gfx::Pixels after;
  ASSERT_TRUE(Shoot(host, [&] { return DrawSettingsDialog(dialog); }, &after));
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  size_t differing = 0;
  // Bytes are compared, not pixels, so a single changed channel anywhere fails the test.
  for (size_t i = 0; i < after.rgba.size(); ++i) differing += after.rgba[i] != before.rgba[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace gw::settings
