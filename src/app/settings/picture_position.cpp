/*
 * Holds one process-wide picture position, read from the store on the first Get and replaced by
 * each accepted Set.
 */
#include "app/settings/picture_position.h"

#include "app/settings/preferences.h"

namespace gw::settings {

uint32_t PicturePositionPreference::Get(const Preferences& preferences) {
  if (!kept_) {
    uint32_t position = kPositionFill;
    preferences.Read(kPicPosName, &position);
    // Only 0 to 2 are kept, so a stored 7 becomes Fill, which is 2.
    kept_ = position < kPositionCount ? position : kPositionFill;
  }
  return *kept_;
}

bool PicturePositionPreference::Set(const Preferences& preferences, uint32_t position) {
  if (position >= kPositionCount) return false;
  // Kept before the write, so it holds for the process even when saving fails.
  kept_ = position;
  return preferences.Write(kPicPosName, position);
}

PicturePositionPreference& ProcessPicturePosition() {
  static PicturePositionPreference position;
  return position;
}

uint32_t ReadPicturePosition() { return ProcessPicturePosition().Get(Preferences::ForUser()); }

}  // namespace gw::settings
