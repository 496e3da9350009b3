#pragma once
// Draws the display-settings dialog's controls for one frame (Dear ImGui). Returns false
// when OK or Cancel was pressed (the dialog has then applied or undone its changes).
#include <functional>
#include <string>

#include "shell/display_settings_dialog.h"

namespace gw::shell {

using ShowMessageFn = std::function<void(const std::string& title, const std::string& text)>;
bool DrawDisplaySettings(DisplaySettingsDialog& dialog, const ShowMessageFn& showHelp);

// The dialog, modal, in a window of its own: the pixel size of its 255 x 170 dialog units,
// taller by kMonitorTabsHeight when there are monitors to choose between.
void RunDisplaySettingsDialog(DisplaySettingsDialog& dialog);

inline constexpr int kDisplaySettingsWidth = 400;
inline constexpr int kDisplaySettingsHeight = 312;
inline constexpr int kMonitorTabsHeight = 130;

}  // namespace gw::shell
