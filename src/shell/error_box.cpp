/*
 * Moves an error box by one frame step and reports whether it needs redrawing. A zero width marks
 * a box not yet placed. In preview it then fills the bounds and never moves. Otherwise a 300 x 150
 * box starts centred and bounces off the edges. The function returns true when the box is placed
 * or when its whole-pixel position changed.
 */
#include "shell/error_box.h"

namespace gw::shell {

bool StepErrorBox(ErrorBox& box, const Rect& bounds, float dt, bool preview) {
  if (box.width == 0) {
    if (preview) {
      box = {static_cast<float>(bounds.left), static_cast<float>(bounds.top),
             static_cast<float>(bounds.width()), static_cast<float>(bounds.height()), 0, 0};
    } else {
      box.width = 300;
      box.height = 150;
      box.x = bounds.left + (bounds.width() - box.width) / 2;
      box.y = bounds.top + (bounds.height() - box.height) / 2;
      // For 1920 x 1080 bounds, the velocities are 192 and 54 per unit of dt.
      box.velocityX = bounds.width() / 10.0f;
      box.velocityY = bounds.height() / 20.0f;
    }
    return true;
  }
  if (preview) return false;
  float nextX = box.x + box.velocityX * dt;
  float nextY = box.y + box.velocityY * dt;
  // A velocity flips only when the box is heading toward the edge it would cross. This keeps a box
  // already outside the bounds from flipping every frame.
  if ((nextX + box.width > bounds.right && box.velocityX > 0) ||
      (nextX < bounds.left && box.velocityX < 0)) {
    box.velocityX = -box.velocityX;
  }
  if ((nextY + box.height > bounds.bottom && box.velocityY > 0) ||
      (nextY < bounds.top && box.velocityY < 0)) {
    box.velocityY = -box.velocityY;
  }
  // Truncated positions are compared, so sub-pixel motion reports no redraw.
  int oldLeft = static_cast<int>(box.x), oldTop = static_cast<int>(box.y);
  box.x += box.velocityX * dt;
  box.y += box.velocityY * dt;
  return static_cast<int>(box.x) != oldLeft || static_cast<int>(box.y) != oldTop;
}

}  // namespace gw::shell
