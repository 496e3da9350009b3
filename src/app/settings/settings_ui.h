#pragma once
// The settings dialog drawn with Dear ImGui, and its modal window.
#include <string>

namespace gw::settings {

class SettingsDialog;

// The window's size in pixels (the dialog's 240 x 191 units).
int SettingsWindowWidth();
int SettingsWindowHeight();

// Draws the controls for one frame. The list's selection goes to the dialog at once; a
// button (or Enter, Escape) is answered as its command id for the caller to carry out after
// the frame, so that a dialog it opens runs outside this one's frame. 0: no command.
int DrawSettingsDialog(SettingsDialog& dialog);

// Runs the dialog in a window titled `title` until it ends: kIdOk or kIdCancel (closing the
// window is Cancel), or -1 when no window could be opened.
int RunSettingsWindow(SettingsDialog& dialog, const std::string& title);

}  // namespace gw::settings
