/*
 * Draws the DisplaySettingsDialog with Dear ImGui each frame, reading only its View and passing
 * every user action to the matching setter, so the dialog object holds all state. The view is held
 * by reference, so a setter that refreshes mid-frame makes later widgets in the same frame show
 * the new state. RunDisplaySettingsDialog runs this drawing in a modal window until OK, Cancel or
 * closing the window.
 */
#include "shell/display_settings_ui.h"

#include <imgui.h>

#include "platform/imgui/dialog_host.h"

namespace gw::shell {

namespace {

// A titled frame around a group of controls, like a dialog's group box.
void GroupBox(const char* title, float height, const std::function<void()>& body) {
  // A child window has no title, so the title is drawn above it. The title is also the child's id,
  // so group titles must differ.
  ImGui::TextUnformatted(title);
  ImGui::BeginChild(title, ImVec2(0, height), true);
  body();
  ImGui::EndChild();
}

}  // namespace

bool DrawDisplaySettings(DisplaySettingsDialog& dialog, const ShowMessageFn& showHelp) {
  bool open = true;
  const auto& v = dialog.view();
  // With one monitor there is nothing to choose: the dialog stays as it always was.
  bool everyScreen = v.everyScreenPlays;
  if (v.everyScreenEnabled && ImGui::Checkbox("Every screen plays", &everyScreen)) {
    dialog.SetEveryScreenPlays(everyScreen);
  }
  if (!v.monitorTabs.empty() && ImGui::BeginTabBar("monitors")) {
    for (int i = 0; i < static_cast<int>(v.monitorTabs.size()); ++i) {
      // Only a click selects a tab: the bar must not fight the dialog's own choice.
      if (ImGui::BeginTabItem(v.monitorTabs[i].c_str())) {
        // BeginTabItem is true for the open tab every frame. The comparison keeps this from
        // refreshing each frame.
        if (i != v.selectedTab) dialog.SelectMonitor(i);
        ImGui::EndTabItem();
      }
    }
    ImGui::EndTabBar();
    GroupBox("Monitor usage", 58, [&] {
      ImGui::BeginDisabled(!v.usageEnabled);
      if (ImGui::RadioButton("Display screen saver on this monitor", !v.leaveBlackChecked)) dialog.SetLeaveBlack(false);
      if (ImGui::RadioButton("Display nothing on this monitor", v.leaveBlackChecked)) dialog.SetLeaveBlack(true);
      ImGui::EndDisabled();
    });
  }
  GroupBox("Video Adapter", 108, [&] {
    ImGui::TextUnformatted("Name:");
    ImGui::SameLine(90);
    ImGui::TextUnformatted(v.adapterName.c_str());
    ImGui::TextUnformatted("Rendering:");
    ImGui::SameLine(90);
    ImGui::TextUnformatted(v.renderingText.c_str());
    if (ImGui::Button("Help")) {
      // An empty showHelp makes Help do nothing.
      if (showHelp) showHelp(v.adapterName, dialog.HelpText());
    }
    ImGui::BeginDisabled(!v.disableEnabled);
    bool disable = v.disableChecked;
    if (ImGui::Checkbox("Disable hardware 3D rendering", &disable)) dialog.SetDisableHardware(disable);
    ImGui::EndDisabled();
  });
  GroupBox("Display Mode", 112, [&] {
    ImGui::BeginDisabled(!v.modesEnabled);
    ImGui::TextUnformatted("Display mode for this video adapter:");
    // Copied before the loop so the highlight stays fixed while SelectMode updates selectedMode.
    // modes always holds "Automatic", so index 0 is valid.
    const int selected = v.selectedMode;
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##mode", v.modes[selected].text.c_str())) {
      for (int i = 0; i < static_cast<int>(v.modes.size()); ++i) {
        if (ImGui::Selectable(v.modes[i].text.c_str(), i == selected)) dialog.SelectMode(i);
      }
      ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ImGui::TextWrapped(
        "Note: The Automatic display mode finds a mode that works well with your current screen saver "
        "settings and video adapter.");
  });
  // Right-aligns the two 80-pixel buttons together with their spacing.
  ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 2 * 80 - 2 * ImGui::GetStyle().ItemSpacing.x);
  if (ImGui::Button("OK", ImVec2(80, 0))) {
    // Ok does nothing, because the edits were already applied.
    dialog.Ok();
    open = false;
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(80, 0))) {
    dialog.Cancel();
    open = false;
  }
  return open;
}

void RunDisplaySettingsDialog(DisplaySettingsDialog& dialog) {
  gw::ui::DialogHost host;
  // The taller window leaves room for the tabs and usage group that may appear once every screen
  // plays.
  const int height = kDisplaySettingsHeight + (dialog.view().everyScreenEnabled ? kMonitorTabsHeight : 0);
  if (!host.Open("Display Settings", kDisplaySettingsWidth, height)) return;
  bool done = false;
  host.RunModal([&] {
    // done becomes true on OK or Cancel, and returning false ends the modal loop.
    done = !DrawDisplaySettings(dialog, [&](const std::string& title, const std::string& text) {
      host.ShowMessage(title, text);
    });
    return !done;
  });
  // Closing the window leaves done false, so the edits are undone.
  if (!done) dialog.Cancel();  // closing the window is Cancel
}

}  // namespace gw::shell
