#pragma once
// Where the settings and sound dialogs put their controls, in dialog units, and how dialog
// units become pixels: at the scale of the display-settings dialog (255 x 170 units drawn as
// its window's pixels), so all of the program's dialogs share one look.
//
//   pixels x = units x * 400 / 255      pixels y = units y * 312 / 170
#include <string_view>

#include "base/rect.h"

namespace gw::settings {

struct DialogRect {
  int x, y, width, height;  // dialog units
};

int UnitsToPixelsX(int units);
int UnitsToPixelsY(int units);
WindowRect ToPixels(const DialogRect& r);

// The settings dialog.
namespace settings_layout {
inline constexpr DialogRect kDialog{0, 0, 240, 207};
inline constexpr DialogRect kOk{184, 9, 50, 14};
inline constexpr DialogRect kCancel{184, 32, 50, 14};
inline constexpr DialogRect kImageGroup{6, 6, 168, 36};
inline constexpr DialogRect kPositionLabel{31, 20, 60, 12};
inline constexpr DialogRect kPositionList{97, 20, 54, 12};
inline constexpr DialogRect kDisplayGroup{6, 48, 168, 52};
inline constexpr DialogRect kDisplayButton{42, 60, 102, 14};
inline constexpr DialogRect kFrameRateLabel{31, 80, 60, 12};
inline constexpr DialogRect kFrameRateList{97, 80, 54, 12};
inline constexpr DialogRect kSoundGroup{6, 106, 168, 36};
inline constexpr DialogRect kSoundButton{42, 118, 102, 14};
inline constexpr DialogRect kWebsite{184, 55, 50, 14};
inline constexpr DialogRect kInformationGroup{6, 148, 228, 48};
inline constexpr DialogRect kInformationText{15, 161, 208, 30};
}  // namespace settings_layout

// The sound dialog.
namespace sound_layout {
inline constexpr DialogRect kDialog{0, 0, 134, 107};
inline constexpr DialogRect kOk{77, 9, 50, 14};
inline constexpr DialogRect kCancel{77, 32, 50, 14};
inline constexpr DialogRect kVolumeGroup{9, 5, 58, 94};
inline constexpr DialogRect kVolume{25, 12, 29, 82};
inline constexpr DialogRect kMute{87, 87, 36, 13};
}  // namespace sound_layout

// The settings dialog's information text.
inline constexpr std::string_view kInformationText =
    "Glimwright turns your screen into an animated slideshow, with moving water, light, "
    "particles and music.";

}  // namespace gw::settings
