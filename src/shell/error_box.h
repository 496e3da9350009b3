#pragma once
// The box that carries the error text across a monitor while the saver cannot draw.
//
//   +---------------- bounds ----------------+
//   |        +--------+  --> velocity        |
//   |        | error  |      (pixels/second) |
//   |        +--------+  bounces off edges   |
//   +----------------------------------------+
#include "shell/platform_types.h"

namespace gw::shell {

struct ErrorBox {
  float x = 0, y = 0, width = 0, height = 0;
  float velocityX = 0, velocityY = 0;

  Rect rect() const {
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + static_cast<int>(width),
            static_cast<int>(y) + static_cast<int>(height)};
  }
};

// Advances the box by dt seconds inside bounds. On the first call (width 0) it places the
// box: the whole area at rest in preview, else 300 x 150 centred moving at
// (bounds width / 10, bounds height / 20) per second. Later calls in preview leave it.
// Returns true when the box must be repainted (placed, or its integer corner moved).
bool StepErrorBox(ErrorBox& box, const Rect& bounds, float dt, bool preview);

}  // namespace gw::shell
