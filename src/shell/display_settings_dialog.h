#pragma once
// The display-settings dialog's behaviour, apart from how it is drawn: which monitor and
// adapter it shows, its texts, which controls are enabled, the mode list, the help text, and
// OK / Cancel (Cancel puts every adapter record and the reverse-order setting back).
// While one screen plays (the default) the dialog shows the adapter ChooseAdapter picks; when
// every screen plays it has a tab per monitor, each with its own usage (play or stay black).
#include <string>
#include <vector>

#include "shell/adapter_record.h"
#include "shell/monitor_record.h"

namespace gw::shell {

// The dialog's own texts (string resources 2200-2212 and the dialog's controls).
const char* DisplaySettingsString(int id);

class DisplaySettingsDialog {
 public:
  struct ModeItem {
    std::string text;
    int data = -1;  // -1 "Automatic", else the index of the mode in the chosen device kind
  };
  struct View {
    std::string adapterName;
    std::string renderingText;
    bool disableEnabled = false;
    bool disableChecked = false;
    bool modesEnabled = true;
    std::vector<ModeItem> modes;
    int selectedMode = 0;  // index into `modes`
    bool everyScreenEnabled = false;  // there are at least two monitors to play on
    bool everyScreenPlays = false;
    std::vector<std::string> monitorTabs;  // "Monitor 1", ... while every screen plays
    int selectedTab = 0;
    bool usageEnabled = false;
    bool leaveBlackChecked = false;  // "Display nothing on this monitor"
  };

  // Copies the records aside for Cancel and builds the first view.
  // `everyScreenPlays`, when given, is the "Every screen plays" choice the dialog edits.
  DisplaySettingsDialog(const std::vector<MonitorRecord>& monitors, std::vector<AdapterRecord>& adapters,
                        bool& allScreensSame, bool* everyScreenPlays = nullptr);

  const View& view() const { return view_; }
  // The help message (string 2200-2209) and its title (the adapter's name).
  int HelpStringId() const;
  std::string HelpText() const { return DisplaySettingsString(HelpStringId()); }

  void SetDisableHardware(bool disable);
  // Selects an item of view().modes: "Automatic" clears the saved mode.
  void SelectMode(int item);
  void SetReverseOrder(bool reverse) { allScreensSame_ = reverse; }
  void SetEveryScreenPlays(bool on);
  // Shows the monitor of tab `tab` (every screen playing).
  void SelectMonitor(int tab);
  // The usage buttons of the monitor shown: true is "Display nothing on this monitor".
  void SetLeaveBlack(bool black);
  void Ok() {}
  void Cancel();

 private:
  AdapterRecord* Adapter();
  const AdapterRecord* Adapter() const;
  void PickShownMonitor();
  void Refresh();
  bool Tabbed() const;

  const std::vector<MonitorRecord>& monitors_;
  std::vector<AdapterRecord>& adapters_;
  bool& allScreensSame_;
  std::vector<AdapterRecord> savedAdapters_;
  bool savedAllScreensSame_;
  bool* everyScreenPlays_;
  bool savedEveryScreenPlays_;
  int tab_ = 0;
  int adapter_ = -1;
  int monitor_ = -1;
  View view_;
};

}  // namespace gw::shell
