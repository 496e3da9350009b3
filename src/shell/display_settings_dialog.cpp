/*
 * Implements the settings dialog as a model over shared monitor and adapter records. Each setter
 * edits the records in place through the stored references, then Refresh rebuilds the whole View,
 * so drawing code reads only view(). PickShownMonitor sets which monitor and adapter are shown:
 * the tab's monitor while every screen plays, otherwise the adapter ChooseAdapter picks. It must
 * run before Refresh whenever the tab, the every-screen choice or the records change. Cancel
 * restores the copies taken in the constructor, and Ok keeps the edits because they were already
 * made in place.
 */
#include "shell/display_settings_dialog.h"

#include <algorithm>
#include <cstdio>

#include "shell/device_lists.h"

namespace gw::shell {

// Unknown ids give an empty string. HelpStringId picks from 2200-2209, and Refresh picks from
// 2210-2212 for the rendering line.
const char* DisplaySettingsString(int id) {
  switch (id) {
    // Help, by what the adapter can do.
    case 2200:
      return "This video adapter draws the screen saver with its hardware OpenGL driver. If the "
             "pictures look wrong or the system becomes unstable, check \"Disable hardware 3D "
             "rendering\" to use the slower software renderer instead.";
    case 2201:
      return "The hardware driver of this video adapter cannot run the screen saver in any "
             "display mode, so the software renderer is used. It is slower; updating the "
             "graphics driver may bring hardware rendering back.";
    case 2202:
      return "Neither the hardware driver nor the software renderer of this video adapter can "
             "run the screen saver in any display mode. Try updating the graphics driver.";
    case 2203:
      return "The hardware driver of this video adapter cannot run the screen saver, and no "
             "software renderer is installed. Update the graphics driver or install Mesa's "
             "software renderer.";
    case 2204:
      return "This video adapter has no hardware 3D rendering. The screen saver uses the "
             "software renderer, which is slower and may show fewer frames per second.";
    case 2205:
      return "This video adapter has no hardware 3D rendering, and the software renderer "
             "cannot run the screen saver in any display mode.";
    case 2206:
      return "No 3D rendering is available for this display, so the screen saver cannot run "
             "on it.";
    case 2207:
      return "Hardware 3D rendering is disabled for this video adapter, so the software "
             "renderer is used. Uncheck \"Disable hardware 3D rendering\" to use the hardware "
             "again.";
    case 2208:
      return "Hardware 3D rendering is disabled for this video adapter, and the software "
             "renderer cannot run the screen saver. Uncheck \"Disable hardware 3D rendering\" "
             "to use the hardware again.";
    case 2209:
      return "Hardware 3D rendering is disabled for this video adapter, and there is no "
             "software renderer, so nothing can be shown. Uncheck \"Disable hardware 3D "
             "rendering\" to use the hardware again.";
    // The rendering line.
    case 2210: return "Hardware-accelerated OpenGL";
    case 2211: return "Software rendering (slower)";
    case 2212: return "None available";
    // The dialog's controls.
    case 200: return "Display Settings";
    case 2012: return "Automatic";
    // Refresh passes exactly three ints to this format: width, height and bit depth.
    case 2016: return "%d by %d, %d bit color";
    default: return "";
  }
}

// The saved copies are taken here, before any setter runs, so Cancel can restore them.
// savedEveryScreenPlays_ is false when no pointer is given.
DisplaySettingsDialog::DisplaySettingsDialog(const std::vector<MonitorRecord>& monitors,
                                             std::vector<AdapterRecord>& adapters, bool& allScreensSame,
                                             bool* everyScreenPlays)
    : monitors_(monitors),
      adapters_(adapters),
      allScreensSame_(allScreensSame),
      savedAdapters_(adapters),
      savedAllScreensSame_(allScreensSame),
      everyScreenPlays_(everyScreenPlays),
      savedEveryScreenPlays_(everyScreenPlays && *everyScreenPlays) {
  // Refresh reads adapter_ and monitor_, so they must be picked first.
  PickShownMonitor();
  Refresh();
}

bool DisplaySettingsDialog::Tabbed() const {
  return everyScreenPlays_ && *everyScreenPlays_ && monitors_.size() >= 2;
}

void DisplaySettingsDialog::PickShownMonitor() {
  if (Tabbed()) {
    // Tabbed() guarantees at least two monitors, so the clamp range is valid. A stale tab_ of 3
    // with two monitors becomes 1.
    tab_ = std::clamp(tab_, 0, static_cast<int>(monitors_.size()) - 1);
    monitor_ = tab_;
    adapter_ = monitors_[tab_].adapterIndex;
  } else {
    // ChooseAdapter may return -1. Adapter() is then null and monitor_ becomes -1, so Refresh
    // shows no adapter name.
    adapter_ = ChooseAdapter(monitors_, adapters_);
    monitor_ = Adapter() ? Adapter()->monitorIndex : -1;
  }
}

void DisplaySettingsDialog::SetEveryScreenPlays(bool on) {
  // This matches everyScreenEnabled in the view: with no flag or a single monitor, the choice is
  // ignored.
  if (!everyScreenPlays_ || monitors_.size() < 2) return;
  *everyScreenPlays_ = on;
  PickShownMonitor();
  Refresh();
}

void DisplaySettingsDialog::SelectMonitor(int tab) {
  if (!Tabbed() || tab < 0 || tab >= static_cast<int>(monitors_.size())) return;
  tab_ = tab;
  PickShownMonitor();
  Refresh();
}

void DisplaySettingsDialog::SetLeaveBlack(bool black) {
  AdapterRecord* a = Adapter();
  // usageEnabled is set only in tabbed mode, so outside it this call does nothing.
  if (!a || !view_.usageEnabled) return;
  a->leaveBlack = black;
  Refresh();
}

AdapterRecord* DisplaySettingsDialog::Adapter() {
  // A -1 adapter_, or a tab's adapterIndex outside the table, yields null, and every caller checks
  // for it.
  return adapter_ >= 0 && adapter_ < static_cast<int>(adapters_.size()) ? &adapters_[adapter_] : nullptr;
}
const AdapterRecord* DisplaySettingsDialog::Adapter() const {
  return adapter_ >= 0 && adapter_ < static_cast<int>(adapters_.size()) ? &adapters_[adapter_] : nullptr;
}

void DisplaySettingsDialog::Refresh() {
  // Fields not set below keep the View defaults, for example selectedMode 0, which is "Automatic".
  view_ = View{};
  if (monitor_ >= 0 && monitor_ < static_cast<int>(monitors_.size())) view_.adapterName = monitors_[monitor_].adapterName;
  const AdapterRecord* a = Adapter();
  int rendering = 2212;
  if (a && a->hasHardware && !a->disableHardware && a->hardwareUsable) {
    rendering = 2210;
  } else if (a && a->softwareUsable) {
    rendering = 2211;
  }
  view_.renderingText = DisplaySettingsString(rendering);
  // The checkbox stays enabled while hardware is usable, even when it is disabled, so it can be
  // unchecked again.
  view_.disableEnabled = a && a->hardwareUsable;
  view_.disableChecked = a && a->disableHardware;
  view_.everyScreenEnabled = everyScreenPlays_ && monitors_.size() >= 2;
  view_.everyScreenPlays = everyScreenPlays_ && *everyScreenPlays_;
  if (Tabbed()) {
    // Tabs are numbered from 1, so two monitors give "Monitor 1" and "Monitor 2".
    for (size_t m = 0; m < monitors_.size(); ++m) view_.monitorTabs.push_back("Monitor " + std::to_string(m + 1));
    view_.selectedTab = tab_;
    view_.usageEnabled = a && ((a->hasHardware && !a->disableHardware && a->hardwareUsable) || a->softwareUsable);
    // A monitor that cannot play shows "nothing" checked.
    view_.leaveBlackChecked = !view_.usageEnabled || a->leaveBlack;
  }
  // One screen playing has no usage buttons, so "nothing" is never checked there.
  view_.modesEnabled = !view_.leaveBlackChecked;
  // Item 0 is always "Automatic" with data -1. selectedMode therefore stays 0 when no listed mode
  // matches the saved one.
  view_.modes.push_back({DisplaySettingsString(2012), -1});
  if (a && a->chosenKind >= 0 && a->chosenKind < static_cast<int>(a->deviceKinds.size())) {
    const DeviceKindRecord& kind = a->deviceKinds[a->chosenKind];
    for (size_t i = 0; i < kind.modes.size(); ++i) {
      const ModeRecord& m = kind.modes[i];
      // The three 8-bit-per-channel formats count as 32 bit, and every other format as 16.
      const int bits =
          (m.format == Format::R8G8B8 || m.format == Format::A8R8G8B8 || m.format == Format::X8R8G8B8) ? 32 : 16;
      char text[64];
      std::snprintf(text, sizeof text, DisplaySettingsString(2016), static_cast<int>(m.width),
                    static_cast<int>(m.height), bits);
      view_.modes.push_back({text, static_cast<int>(i)});
      // Item indices are shifted by one for "Automatic". If saved mode i = 2 matches, selectedMode
      // becomes 3.
      if (m.width == a->savedWidth && m.height == a->savedHeight && m.format == a->savedFormat) {
        view_.selectedMode = static_cast<int>(view_.modes.size()) - 1;
      }
    }
  }
}

// Example: hardware present, not disabled and unusable, with software installed and usable, gives
// 2201.
int DisplaySettingsDialog::HelpStringId() const {
  const AdapterRecord* a = Adapter();
  if (!a) return 2206;
  if (a->hasHardware && !a->disableHardware) {
    if (a->hardwareUsable) return 2200;
    if (a->hasSoftware) return a->softwareUsable ? 2201 : 2202;
    return 2203;
  }
  if (!a->hasHardware) {
    if (a->hasSoftware) return a->softwareUsable ? 2204 : 2205;
    return 2206;
  }
  // Reached only when hardware exists but is disabled.
  if (a->hasSoftware) return a->softwareUsable ? 2207 : 2208;
  return 2209;
}

void DisplaySettingsDialog::SetDisableHardware(bool disable) {
  // The monitor is not re-picked, so only the rendering line, the checkboxes and usage change.
  if (AdapterRecord* a = Adapter()) a->disableHardware = disable;
  Refresh();
}

void DisplaySettingsDialog::SelectMode(int item) {
  AdapterRecord* a = Adapter();
  // item indexes the view last built, and its data refers to that build's chosenKind.
  if (!a || item < 0 || item >= static_cast<int>(view_.modes.size())) return;
  const int data = view_.modes[item].data;
  if (data < 0) {
    // A zero size with Unknown format matches no listed mode, so a later Refresh selects item 0
    // again.
    a->savedWidth = a->savedHeight = 0;
    a->savedFormat = Format::Unknown;
  } else {
    const ModeRecord& m = a->deviceKinds[a->chosenKind].modes[data];
    a->savedWidth = m.width;
    a->savedHeight = m.height;
    a->savedFormat = m.format;
  }
  // The list itself does not change, so no Refresh is needed.
  view_.selectedMode = item;
}

void DisplaySettingsDialog::Cancel() {
  // This restores disableHardware, leaveBlack and saved modes alike. The monitor is then re-picked
  // because the restored records may steer ChooseAdapter elsewhere.
  adapters_ = savedAdapters_;
  allScreensSame_ = savedAllScreensSame_;
  if (everyScreenPlays_) *everyScreenPlays_ = savedEveryScreenPlays_;
  PickShownMonitor();
  Refresh();
}

}  // namespace gw::shell
