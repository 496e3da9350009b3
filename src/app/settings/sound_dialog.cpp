#include "app/settings/sound_dialog.h"

#include <algorithm>

#include "app/settings/dialog_ids.h"
#include "app/settings/preferences.h"

namespace gw::settings {

SoundDialog::SoundDialog(const Preferences& preferences)
    : preferences_(preferences), initial_(preferences.ReadSound()) {
  // A stored volume above 100 puts the trackbar at its top rather than wrapping round.
  const int volume = static_cast<int>(std::min<uint32_t>(initial_.volume, kTrackbarMax));
  SetTrackbarPosition(kTrackbarMax - volume);
  mute_ = initial_.muted();
}

void SoundDialog::SetTrackbarPosition(int position) {
  trackbar_ = std::clamp(position, kTrackbarMin, kTrackbarMax);
}

int SoundDialog::Ok() {
  sound::SoundPreferences written;
  written.volume = static_cast<uint32_t>(kTrackbarMax - trackbar_);
  written.balance = 0;  // the position of the balance trackbar, which this dialog lacks
  written.mute = mute_ ? 1 : 0;
  preferences_.WriteSound(written);
  return kIdOk;
}

int SoundDialog::Cancel() const { return kIdCancel; }

}  // namespace gw::settings
