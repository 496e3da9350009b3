// The start-up frame on the headless GL device: the executable's start-up picture in a
// centred square two thirds of the height, black around it. The frame is written to
// <build>/app_render/splash.png.
#include <gtest/gtest.h>

#include "app/screen_player.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace gw::app {
namespace {

bool Black(const gfx::Pixels& p, uint32_t x, uint32_t y) {
  const uint8_t* px = p.At(x, y);
  return px[0] < 4 && px[1] < 4 && px[2] < 4;
}

TEST(SplashRenderTest, StartUpPictureIsACentredSquareOnBlack) {
  constexpr uint32_t kWidth = 320, kHeight = 180;  // square side 120, from x 100 and y 30
  std::unique_ptr<gfx::Device> device = test::HeadlessDevice(kWidth, kHeight);
  if (!device) return;
  ScreenPlayer player;
  player.DrawSplash(*device);
  EXPECT_TRUE(player.splashShown());
  ASSERT_NE(player.splashTexture(), nullptr) << "the start-up picture did not load";

  const gfx::Pixels p = test::ReadFrame(*device, "app_render", "splash");
  ASSERT_EQ(p.width, kWidth);

  // Outside the square: black, right up to its edges.
  for (auto [x, y] : {std::pair{0u, 0u}, {98u, 90u}, {221u, 90u}, {160u, 28u}, {160u, 151u}, {319u, 179u}}) {
    EXPECT_TRUE(Black(p, x, y)) << x << "," << y;
  }
  // Inside: the picture, lit across the square (its middle and near its four edges).
  size_t lit = 0, samples = 0;
  for (uint32_t y = 32; y < 148; y += 4) {
    for (uint32_t x = 102; x < 218; x += 4) {
      ++samples;
      lit += !Black(p, x, y);
    }
  }
  EXPECT_GT(lit * 10, samples * 9) << lit << " of " << samples << " samples lit";
  for (auto [x, y] : {std::pair{160u, 90u}, {102u, 90u}, {217u, 90u}, {160u, 32u}, {160u, 147u}}) {
    EXPECT_FALSE(Black(p, x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace gw::app
