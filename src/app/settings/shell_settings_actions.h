#pragma once
// The settings dialog's requests carried out by the saver's shell: the display settings are
// the shell's (written to and read back from the store, shown in its display dialog), the
// sound dialog runs on the given preferences, and the web page is never opened while a
// screen locker hosts the saver.
#include "app/settings/settings_dialog.h"

namespace gw::shell {
class CD3DScreensaver;
}

namespace gw::settings {

class ShellSettingsActions final : public SettingsActions {
 public:
  ShellSettingsActions(shell::CD3DScreensaver& saver, const Preferences& preferences)
      : saver_(saver), preferences_(preferences) {}

  void WriteScreenSettings() override;
  void ReadScreenSettings() override;
  void ShowDisplaySettings() override;
  void ShowSoundSettings() override;
  bool OpenWebPage(const std::string& url) override;

 private:
  shell::CD3DScreensaver& saver_;
  const Preferences& preferences_;
};

}  // namespace gw::settings
