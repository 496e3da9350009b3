#pragma once
// Command and control ids of the settings and sound dialogs. A dialog ends with the id of
// the button that closed it: kIdOk or kIdCancel.
namespace gw::settings {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdDisplaySettings = 1006;
inline constexpr int kIdSoundSettings = 1007;
inline constexpr int kIdWebsite = 1017;
inline constexpr int kIdVolume = 1021;
inline constexpr int kIdMute = 1022;
inline constexpr int kIdPicturePosition = 1023;

}  // namespace gw::settings
