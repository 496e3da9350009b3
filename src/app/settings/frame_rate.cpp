/*
 * Clamps the frame-rate limit to kMaxFrameRateHighest on its way in and out of Preferences, and
 * builds the dialog's list of limits and their labels.
 */
#include "app/settings/frame_rate.h"

#include <algorithm>

#include "app/settings/preferences.h"

namespace gw::settings {

uint32_t ReadMaxFrameRate(const Preferences& preferences) {
  uint32_t value = kMaxFrameRateDefault;
  preferences.Read(kMaxFrameRateName, &value);
  // Clamped on read as well as on write, so a hand-edited 5000 shows and saves as 1000.
  return std::min(value, kMaxFrameRateHighest);
}

bool WriteMaxFrameRate(const Preferences& preferences, uint32_t framesPerSecond) {
  return preferences.Write(kMaxFrameRateName, std::min(framesPerSecond, kMaxFrameRateHighest));
}

std::string FrameRateLabel(uint32_t framesPerSecond) {
  return framesPerSecond == 0 ? "Unlimited" : std::to_string(framesPerSecond) + " fps";
}

std::vector<uint32_t> FrameRateItems(uint32_t current) {
  std::vector<uint32_t> items(kFrameRateChoices.begin(), kFrameRateChoices.end());
  if (std::find(items.begin(), items.end(), current) != items.end()) return items;
  // Limits in rising order, "Unlimited" last.
  auto at = std::find_if(items.begin(), items.end(), [&](uint32_t v) { return v == 0 || v > current; });
  items.insert(at, current);
  return items;
}

}  // namespace gw::settings
