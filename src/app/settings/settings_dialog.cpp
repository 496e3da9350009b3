/*
 * Keeps the dialog's picture position and frame-rate choices until OK stores them, and passes the
 * display, sound and web page buttons on to SettingsActions.
 */
#include "app/settings/settings_dialog.h"

#include "app/settings/dialog_ids.h"
#include "app/settings/frame_rate.h"
#include "app/settings/picture_position.h"
#include "app/settings/web_page.h"

namespace gw::settings {

SettingsDialog::SettingsDialog(SettingsActions& actions, PicturePositionPreference& position,
                               const Preferences& preferences)
    : actions_(actions), position_(position), preferences_(preferences) {
  // Writing the display settings first makes the store hold their state at opening, which Cancel
  // reads back.
  actions_.WriteScreenSettings();
  selected_ = static_cast<int>(position_.Get(preferences_));
  maxFrameRate_ = ReadMaxFrameRate(preferences_);
  // Built from the limit just read, so a hand-written 45 is in the list and SelectFrameRate
  // accepts it.
  frameRateItems_ = FrameRateItems(maxFrameRate_);
}

void SettingsDialog::SelectFrameRate(uint32_t framesPerSecond) {
  for (uint32_t item : frameRateItems_) {
    // Only a value already in the list is taken, so the selection always names one of the list's
    // items.
    if (item == framesPerSecond) maxFrameRate_ = framesPerSecond;
  }
}

void SettingsDialog::SelectPosition(int item) {
  if (item >= 0 && item < static_cast<int>(kPositionItems.size())) selected_ = item;
}

bool SettingsDialog::Website() { return actions_.OpenWebPage(std::string(kWebsiteUrl)); }

int SettingsDialog::Ok() {
  position_.Set(preferences_, static_cast<uint32_t>(selected_));
  WriteMaxFrameRate(preferences_, maxFrameRate_);
  actions_.WriteScreenSettings();
  return kIdOk;
}

int SettingsDialog::Cancel() {
  actions_.ReadScreenSettings();
  return kIdCancel;
}

int SettingsDialog::Command(int id) {
  switch (id) {
    case kIdOk: return Ok();
    case kIdCancel: return Cancel();
    case kIdDisplaySettings: DisplaySettings(); break;
    case kIdSoundSettings: SoundSettings(); break;
    case kIdWebsite: Website(); break;
    default: break;
  }
  return 0;
}

}  // namespace gw::settings
