#pragma once
// The display-settings dialog's behaviour, apart from how it is drawn: which monitor and
// adapter it shows, its texts, which controls are enabled, the mode list, the help text, and
// OK / Cancel (Cancel puts every adapter record and the reverse-order setting back).
// The saver drives one screen, so the dialog shows the adapter ChooseAdapter picks.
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
  };

  // Copies the records aside for Cancel and builds the first view.
  DisplaySettingsDialog(const std::vector<MonitorRecord>& monitors, std::vector<AdapterRecord>& adapters,
                        bool& allScreensSame);

  const View& view() const { return view_; }
  // The help message (string 2200-2209) and its title (the adapter's name).
  int HelpStringId() const;
  std::string HelpText() const { return DisplaySettingsString(HelpStringId()); }

  void SetDisableHardware(bool disable);
  // Selects an item of view().modes: "Automatic" clears the saved mode.
  void SelectMode(int item);
  void SetReverseOrder(bool reverse) { allScreensSame_ = reverse; }
  void Ok() {}
  void Cancel();

 private:
  AdapterRecord* Adapter();
  const AdapterRecord* Adapter() const;
  void Refresh();

  const std::vector<MonitorRecord>& monitors_;
  std::vector<AdapterRecord>& adapters_;
  bool& allScreensSame_;
  std::vector<AdapterRecord> savedAdapters_;
  bool savedAllScreensSame_;
  int adapter_ = -1;
  int monitor_ = -1;
  View view_;
};

}  // namespace gw::shell
