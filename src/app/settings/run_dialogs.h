#pragma once
// What the application calls to show its dialogs. Both are modal and end with kIdOk or
// kIdCancel (dialog_ids.h), or -1 when no window could be opened (the reason is then on
// standard error).
namespace gw::shell {
class CD3DScreensaver;
}

namespace gw::settings {

class Preferences;

// The settings dialog of the configuration mode, titled with the saver's title. Its display
// settings are the saver's (read, written and shown through it); the picture position and
// the sound values go to `preferences` (by default this user's).
int RunSettingsDialog(shell::CD3DScreensaver& saver);
int RunSettingsDialog(shell::CD3DScreensaver& saver, const Preferences& preferences);

// The sound dialog on this user's preferences, or on `preferences`.
int RunSoundDialog();
int RunSoundDialog(const Preferences& preferences);

}  // namespace gw::settings
