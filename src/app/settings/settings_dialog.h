#pragma once
// The settings dialog's behaviour, apart from how it is drawn: the picture-position list,
// the frame-rate limit, the buttons that open the display and sound dialogs and the web page, and OK / Cancel.
// Opening writes the per-screen display settings to the store; OK writes the picture
// position, the frame-rate limit and the display settings again; Cancel reads the display settings back from the
// store, which drops what was changed in the display dialog meanwhile.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gw::settings {

class Preferences;
class PicturePositionPreference;

// What the dialog asks of the rest of the program.
class SettingsActions {
 public:
  virtual ~SettingsActions() = default;
  virtual void WriteScreenSettings() = 0;
  virtual void ReadScreenSettings() = 0;
  // The display-settings dialog, modal.
  virtual void ShowDisplaySettings() = 0;
  // The sound dialog, modal, owned by the settings dialog.
  virtual void ShowSoundSettings() = 0;
  virtual bool OpenWebPage(const std::string& url) = 0;
};

class SettingsDialog {
 public:
  // The list's items, in order: their index is the picture position.
  static constexpr std::array<const char*, 3> kPositionItems = {"Stretch", "Fit", "Fill"};

  // Opens the dialog: writes the display settings and selects the kept picture position.
  SettingsDialog(SettingsActions& actions, PicturePositionPreference& position, const Preferences& preferences);

  int selectedPosition() const { return selected_; }
  // Items outside the list are ignored.
  void SelectPosition(int item);

  // The frame-rate limit (0: none) and the values the list offers (FrameRateItems).
  uint32_t maxFrameRate() const { return maxFrameRate_; }
  const std::vector<uint32_t>& frameRateItems() const { return frameRateItems_; }
  // Values the list does not offer are ignored.
  void SelectFrameRate(uint32_t framesPerSecond);

  void DisplaySettings() { actions_.ShowDisplaySettings(); }
  void SoundSettings() { actions_.ShowSoundSettings(); }
  bool Website();

  // Apply and end with kIdOk / undo and end with kIdCancel.
  int Ok();
  int Cancel();
  // A button's command (kIdOk, kIdCancel, kIdDisplaySettings, kIdSoundSettings, kIdWebsite):
  // the id the dialog ends with, or 0 while it stays open.
  int Command(int id);

 private:
  SettingsActions& actions_;
  PicturePositionPreference& position_;
  const Preferences& preferences_;
  int selected_ = 0;
  uint32_t maxFrameRate_ = 0;
  std::vector<uint32_t> frameRateItems_;
};

}  // namespace gw::settings
