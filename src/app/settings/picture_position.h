#pragma once
// The picture position preference "PicPos": 0 Stretch, 1 Fit, 2 Fill (the default). It is
// read from the store at most once per process and kept; writing it updates the kept value.
#include <cstdint>
#include <optional>

namespace gw::settings {

class Preferences;

inline constexpr uint32_t kPositionStretch = 0;
inline constexpr uint32_t kPositionFit = 1;
inline constexpr uint32_t kPositionFill = 2;
inline constexpr uint32_t kPositionCount = 3;

class PicturePositionPreference {
 public:
  // The kept position, read from `preferences` on the first call. A stored value that is
  // not a position reads as the default, so nothing downstream sees an unknown placement.
  uint32_t Get(const Preferences& preferences);
  // Keeps `position` and writes it; a value that is not a position is refused (false). The
  // kept value changes even when the store cannot be saved.
  bool Set(const Preferences& preferences, uint32_t position);

 private:
  std::optional<uint32_t> kept_;
};

// The process's one picture position.
PicturePositionPreference& ProcessPicturePosition();
// The process's picture position from this user's preferences (read once, default Fill).
uint32_t ReadPicturePosition();

}  // namespace gw::settings
