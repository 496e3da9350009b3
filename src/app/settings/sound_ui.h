#pragma once
// The sound dialog drawn with Dear ImGui, and its modal window.
namespace gw::settings {

class SoundDialog;

// The window's size in pixels (the dialog's 134 x 107 units).
int SoundWindowWidth();
int SoundWindowHeight();

// Draws the controls for one frame; trackbar and check box go to the dialog at once. Answers
// kIdOk or kIdCancel when a button (or Enter, Escape) ends the dialog, else 0.
int DrawSoundDialog(SoundDialog& dialog);

// Runs the dialog in its window until it ends: kIdOk (written) or kIdCancel (closing the
// window is Cancel), or -1 when no window could be opened.
int RunSoundWindow(SoundDialog& dialog);

}  // namespace gw::settings
