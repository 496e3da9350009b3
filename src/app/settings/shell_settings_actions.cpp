#include "app/settings/shell_settings_actions.h"

#include "app/settings/run_dialogs.h"
#include "app/settings/web_page.h"
#include "shell/d3d_screensaver.h"

namespace gw::settings {

void ShellSettingsActions::WriteScreenSettings() { saver_.WriteScreenSettings(); }

void ShellSettingsActions::ReadScreenSettings() { saver_.ReadScreenSettings(); }

void ShellSettingsActions::ShowDisplaySettings() { saver_.ShowDisplaySettings(saver_.parentWindow()); }

void ShellSettingsActions::ShowSoundSettings() { RunSoundDialog(preferences_); }

bool ShellSettingsActions::OpenWebPage(const std::string& url) {
  // The shell may know of a locker host that the environment check alone would not see.
  if (saver_.hostedByScreenLocker()) return false;
  return settings::OpenWebPage(url);
}

}  // namespace gw::settings
