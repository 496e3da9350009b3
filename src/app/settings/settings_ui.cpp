/*
 * Draws the settings dialog's controls at their layout rectangles each frame and runs the frame
 * loop, handing a pressed button's id to SettingsDialog::Command after the frame ends.
 */
#include "app/settings/settings_ui.h"

#include <imgui.h>

#include "app/settings/dialog_ids.h"
#include "app/settings/dialog_widgets.h"
#include "app/settings/frame_rate.h"
#include "app/settings/settings_dialog.h"
#include "platform/imgui/dialog_host.h"

namespace gw::settings {

namespace L = settings_layout;

int SettingsWindowWidth() { return UnitsToPixelsX(L::kDialog.width); }
int SettingsWindowHeight() { return UnitsToPixelsY(L::kDialog.height); }

int DrawSettingsDialog(SettingsDialog& dialog) {
  int command = 0;
  widgets::GroupBox(L::kImageGroup, "Image Settings");
  widgets::Label(L::kPositionLabel, "Picture position:");
  widgets::Place(L::kPositionList);
  const auto& items = SettingsDialog::kPositionItems;
  const int selected = dialog.selectedPosition();
  // The preview indexes kPositionItems by the selection, which the kept position and
  // SelectPosition hold within 0 to 2.
  if (ImGui::BeginCombo("##position", items[selected])) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (ImGui::Selectable(items[i], i == selected)) dialog.SelectPosition(i);
      // Focuses the current item when the list opens.
      if (i == selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }

  widgets::GroupBox(L::kDisplayGroup, "Display Settings");
  if (widgets::Button(L::kDisplayButton, "Display Settings...")) command = kIdDisplaySettings;
  widgets::Label(L::kFrameRateLabel, "Frame rate limit:");
  widgets::Place(L::kFrameRateList);
  if (ImGui::BeginCombo("##framerate", FrameRateLabel(dialog.maxFrameRate()).c_str())) {
    for (uint32_t item : dialog.frameRateItems()) {
      const bool chosen = item == dialog.maxFrameRate();
      // The new limit is taken at once; nothing reaches the store before OK.
      if (ImGui::Selectable(FrameRateLabel(item).c_str(), chosen)) dialog.SelectFrameRate(item);
      if (chosen) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  widgets::GroupBox(L::kSoundGroup, "Sound Settings");
  if (widgets::Button(L::kSoundButton, "Sound Settings...")) command = kIdSoundSettings;
  widgets::GroupBox(L::kInformationGroup, "Information");
  widgets::CentredText(L::kInformationText, kInformationText);

  // Later assignments win: with Enter and Escape in the same frame the dialog cancels, and a
  // Website click overrides both.
  if (widgets::Button(L::kOk, "OK", /*isDefault=*/true) || widgets::EnterPressed()) command = kIdOk;
  if (widgets::Button(L::kCancel, "Cancel") || widgets::EscapePressed()) command = kIdCancel;
  if (widgets::Button(L::kWebsite, "Website")) command = kIdWebsite;
  return command;
}

int RunSettingsWindow(SettingsDialog& dialog, const std::string& title) {
  gw::ui::DialogHost host;
  if (!host.Open(title, SettingsWindowWidth(), SettingsWindowHeight())) return -1;
  for (;;) {
    int command = 0;
    // A Frame that returns false, as when the window is closed, ends the dialog as Cancel, which
    // reads the display settings back.
    if (!host.Frame([&] { command = DrawSettingsDialog(dialog); })) return dialog.Cancel();
    if (command != 0) {
      // Command answers 0 for the display, sound and web page buttons, so the loop goes on after
      // their dialogs or the browser start.
      if (int result = dialog.Command(command)) return result;
    }
  }
}

}  // namespace gw::settings
