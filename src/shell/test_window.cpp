/*
 * Computes the test window's client rectangle from the screen rectangle alone, keeping the 600 x
 * 400 shape.
 */
#include "shell/test_window.h"

#include <algorithm>

namespace gw::shell {

Rect TestWindowRect(const Rect& screen) {
  constexpr int kWidth = 600, kHeight = 400, kMargin = 50;
  if (screen.width() <= 0 || screen.height() <= 0) return {kMargin, kMargin, kMargin + kWidth, kMargin + kHeight};
  // On an 800 x 480 screen the margins are 50 and 48 and the room 700 x 384; 600 x 400 does not
  // fit, so the height is limited to 384 and the width becomes 576.
  const int marginX = std::min(kMargin, screen.width() / 10), marginY = std::min(kMargin, screen.height() / 10);
  const int roomX = screen.width() - 2 * marginX, roomY = screen.height() - 2 * marginY;
  if (roomX >= kWidth && roomY >= kHeight) {
    return {screen.left + kMargin, screen.top + kMargin, screen.left + kMargin + kWidth,
            screen.top + kMargin + kHeight};
  }
  // Whole pixels of the 3:2 shape: scale by the tighter of the two directions.
  int width = roomX, height = roomX * kHeight / kWidth;
  if (height > roomY) {
    height = roomY;
    width = roomY * kWidth / kHeight;
  }
  // Keeps a screen only a few pixels across from giving an empty rectangle.
  width = std::max(width, 1);
  height = std::max(height, 1);
  return {screen.left + marginX, screen.top + marginY, screen.left + marginX + width, screen.top + marginY + height};
}

}  // namespace gw::shell
