#pragma once
// A moving origin of an origin generator (a smoke puff, a firework shell): where it is,
// how it moves, its size and opacity, and the step functions that change it every pass.
#include <cstdint>
#include <vector>

#include "platform/math/math3d.h"

namespace gw {

// What a step function does with an origin over a step of s seconds (p0, p1 its
// parameters).
enum class OriginStepKind : uint8_t {
  kMove,               // position += v s + a s^2 / 2; v += a s
  kGrow,               // size += p0 s
  kBrightenWhileYoung, // if p1 < countdown: opacity += p0 s
  kFadeWhenOld,        // if p1 > countdown: opacity -= p0 s
  kTurn,               // axisU and axisV turned about z by s x p0 degrees
};

struct OriginStep {
  OriginStepKind kind = OriginStepKind::kMove;
  float p0 = 0;
  float p1 = 0;
};

struct Origin {
  float countdown = 0;  // seconds left; removed once below zero
  Vec3 position{};
  Vec3 velocity{};
  Vec3 acceleration{};
  Vec3 axisU{};
  Vec3 axisV{};
  float size = 100;
  float opacity = 1.0f;
  std::vector<OriginStep> steps;  // run in order every pass

  // Runs every step function in order.
  void RunSteps(float s);
};

}  // namespace gw
