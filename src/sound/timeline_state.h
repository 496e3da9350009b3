#pragma once
// The states of an object's timeline that the sounds react to.
namespace gw::sound {

inline constexpr int kTimelineSteady = 0;     // fully shown
inline constexpr int kTimelineInvisible = 1;  // hidden

}  // namespace gw::sound
