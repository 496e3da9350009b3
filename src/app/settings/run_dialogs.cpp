/*
 * Builds each dialog on its preferences and runs it in its window; a window that could not open
 * becomes a message on standard error and -1.
 */
#include "app/settings/run_dialogs.h"

#include <cstdio>

#include "app/settings/picture_position.h"
#include "app/settings/preferences.h"
#include "app/settings/settings_dialog.h"
#include "app/settings/settings_ui.h"
#include "app/settings/sound_dialog.h"
#include "app/settings/sound_ui.h"
#include "app/settings/shell_settings_actions.h"
#include "shell/d3d_screensaver.h"

namespace gw::settings {

namespace {

int NoWindow(const char* which) {
  std::fprintf(stderr, "glimwright: the %s window could not be opened\n", which);
  return -1;
}

}  // namespace

int RunSettingsDialog(shell::CD3DScreensaver& saver) { return RunSettingsDialog(saver, Preferences::ForUser()); }

int RunSettingsDialog(shell::CD3DScreensaver& saver, const Preferences& preferences) {
  ShellSettingsActions actions(saver, preferences);
  // The process-wide picture position is passed, so a position chosen earlier in this process is
  // shown without reading the store again.
  SettingsDialog dialog(actions, ProcessPicturePosition(), preferences);
  const int result = RunSettingsWindow(dialog, saver.title());
  // A negative result means the window did not open; other results pass through unchanged.
  return result < 0 ? NoWindow("settings") : result;
}

int RunSoundDialog() { return RunSoundDialog(Preferences::ForUser()); }

int RunSoundDialog(const Preferences& preferences) {
  SoundDialog dialog(preferences);
  const int result = RunSoundWindow(dialog);
  return result < 0 ? NoWindow("sound settings") : result;
}

}  // namespace gw::settings
