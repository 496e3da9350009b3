/*
 * Draws the sound dialog each frame (a vertical volume slider with drawn ticks, the mute box and
 * OK / Cancel) and runs the window until a button or closing ends it.
 */
#include "app/settings/sound_ui.h"

#include <imgui.h>

#include "app/settings/dialog_ids.h"
#include "app/settings/dialog_widgets.h"
#include "app/settings/sound_dialog.h"
#include "platform/imgui/dialog_host.h"

namespace gw::settings {

namespace L = sound_layout;

namespace {

constexpr float kSliderWidth = 16;
constexpr float kTickLength = 5;

// The vertical trackbar: full volume at the top, ticks every kTickFrequency on both sides.
void VolumeTrackbar(SoundDialog& dialog) {
  const WindowRect r = ToPixels(L::kVolume);
  // Centres the 16-pixel slider in the layout rectangle: a rectangle 40 pixels wide puts it 12
  // pixels in.
  const float sliderX = r.x + (r.width - kSliderWidth) / 2;
  ImGui::SetCursorPos(ImVec2(sliderX, r.y));
  // The slider edits the volume rather than the trackbar position, since Dear ImGui puts a
  // vertical slider's maximum at the top; a volume of 70 goes back as position 30.
  int volume = dialog.volume();
  if (ImGui::VSliderInt("##volume", ImVec2(kSliderWidth, r.height), &volume, SoundDialog::kTrackbarMin,
                        SoundDialog::kTrackbarMax, "")) {
    dialog.SetTrackbarPosition(SoundDialog::kTrackbarMax - volume);
  }
  // Ticks where the grab's centre stands at each tenth of the range.
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const float pad = 2 + ImGui::GetStyle().GrabMinSize / 2;
  const float top = min.y + pad, span = (max.y - pad) - top;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
  for (int p = SoundDialog::kTrackbarMin; p <= SoundDialog::kTrackbarMax; p += SoundDialog::kTickFrequency) {
    // p is the trackbar position: p 0, full volume, sits at the top and p 100 at the bottom, which
    // gives eleven ticks a side.
    const float y = top + span * static_cast<float>(p) / SoundDialog::kTrackbarMax;
    // Ticks stand 3 pixels clear of the slider on each side and are kTickLength long.
    draw->AddLine(ImVec2(min.x - 3 - kTickLength, y), ImVec2(min.x - 3, y), colour);
    draw->AddLine(ImVec2(max.x + 3, y), ImVec2(max.x + 3 + kTickLength, y), colour);
  }
}

}  // namespace

int SoundWindowWidth() { return UnitsToPixelsX(L::kDialog.width); }
int SoundWindowHeight() { return UnitsToPixelsY(L::kDialog.height); }

int DrawSoundDialog(SoundDialog& dialog) {
  int command = 0;
  widgets::GroupBox(L::kVolumeGroup, "Volume");
  VolumeTrackbar(dialog);
  widgets::Place(L::kMute);
  bool mute = dialog.muteChecked();
  if (ImGui::Checkbox("Mute", &mute)) dialog.SetMute(mute);
  // Escape after Enter in the same frame leaves kIdCancel.
  if (widgets::Button(L::kOk, "OK", /*isDefault=*/true) || widgets::EnterPressed()) command = kIdOk;
  if (widgets::Button(L::kCancel, "Cancel") || widgets::EscapePressed()) command = kIdCancel;
  return command;
}

int RunSoundWindow(SoundDialog& dialog) {
  gw::ui::DialogHost host;
  if (!host.Open("Sound Settings", SoundWindowWidth(), SoundWindowHeight())) return -1;
  for (;;) {
    int command = 0;
    // Closing the window ends as Cancel, which writes nothing.
    if (!host.Frame([&] { command = DrawSoundDialog(dialog); })) return dialog.Cancel();
    if (command == kIdOk) return dialog.Ok();
    if (command == kIdCancel) return dialog.Cancel();
  }
}

}  // namespace gw::settings
