#pragma once
// The sound dialog's behaviour, apart from how it is drawn. Its vertical volume trackbar
// runs 0 at the top to 100 at the bottom, so its position is 100 - volume (the top is full
// volume). OK writes the volume back from the position, the mute check box, and the
// balance as the position of a balance trackbar the dialog does not have: always 0.
// Cancel writes nothing.
#include "sound/sound_preferences.h"

namespace gw::settings {

class Preferences;

class SoundDialog {
 public:
  static constexpr int kTrackbarMin = 0;
  static constexpr int kTrackbarMax = 100;
  static constexpr int kTickFrequency = 10;

  // Reads the three sound values (defaults 100, 50, 0 when absent).
  explicit SoundDialog(const Preferences& preferences);

  int trackbarPosition() const { return trackbar_; }
  bool muteChecked() const { return mute_; }
  // The volume the trackbar shows (0 … 100).
  int volume() const { return kTrackbarMax - trackbar_; }
  // What was read when the dialog opened.
  const sound::SoundPreferences& initial() const { return initial_; }

  // Positions outside the range stop at its ends, as a trackbar's do.
  void SetTrackbarPosition(int position);
  void SetMute(bool checked) { mute_ = checked; }

  // Write and end with kIdOk / end with kIdCancel.
  int Ok();
  int Cancel() const;

 private:
  const Preferences& preferences_;
  sound::SoundPreferences initial_;
  int trackbar_ = 0;
  bool mute_ = false;
};

}  // namespace gw::settings
