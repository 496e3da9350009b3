#pragma once
// The frame-rate limit preference "MaxFrameRate": frames a second the saver draws at most
// where the display's swap does not hold the pace (or where the limit is below the display's
// refresh). 0 is no limit; absent, it is 60.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw::settings {

class Preferences;

inline constexpr std::string_view kMaxFrameRateName = "\"MaxFrameRate\"";
inline constexpr uint32_t kMaxFrameRateDefault = 60;
// Stored values above this read as this.
inline constexpr uint32_t kMaxFrameRateHighest = 1000;
// What the settings dialog offers, in its order.
inline constexpr std::array<uint32_t, 6> kFrameRateChoices = {15, 24, 30, 60, 120, 0};

uint32_t ReadMaxFrameRate(const Preferences& preferences);
// Values above kMaxFrameRateHighest are written as it. False when the store could not be saved.
bool WriteMaxFrameRate(const Preferences& preferences, uint32_t framesPerSecond);

// "Unlimited" for 0, else "60 fps".
std::string FrameRateLabel(uint32_t framesPerSecond);
// The dialog's list: the choices, with `current` added in order when it is not one of them
// (a value written by hand stays selectable and is kept by OK).
std::vector<uint32_t> FrameRateItems(uint32_t current);

}  // namespace gw::settings
