/*
 * Checks the SDL window system on a live X display. Each test skips through RenderUnavailable when
 * DISPLAY is unset or SDL video fails. The fixture creates a window, drains events until it is
 * mapped, paints the error screen, captures the pixels and destroys the window. The checks sample
 * fixed points for the black surround, the white box and its black frame, then find the text's
 * extent. A last test checks that a posted media event comes back through PeekEvent.
 */
#include <SDL.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/window/media_event.h"
#include "platform/window/sdl_window_system.h"
#include "support/reference_image.h"
#include "support/render_device.h"
#include "support/window_capture.h"

namespace gw::window {
namespace {

using gw::test::CaptureWindow;
using gw::test::MatchesReference;
using gw::test::RenderUnavailable;

struct Rgb {
  int r, g, b;
};
// Takes the first three bytes of a pixel as red, green and blue.
Rgb At(const gfx::Pixels& p, int x, int y) {
  const uint8_t* px = p.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return {px[0], px[1], px[2]};
}
// The thresholds leave room for small colour differences in the capture.
bool IsBlack(Rgb c) { return c.r < 16 && c.g < 16 && c.b < 16; }
bool IsWhite(Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }

class ErrorScreenTest : public ::testing::Test {
 protected:
  // An early return leaves windows_ null, and RenderUnavailable takes over the test's outcome.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) return RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
    windows_ = std::make_unique<SdlWindowSystem>();
    if (!windows_->ok()) return RenderUnavailable("SDL video is not available");
  }
  // Makes the window, lets the server map it, paints and captures.
  gfx::Pixels PaintAndCapture(const Rect& box, const std::string& text) {
    WindowHandle w = windows_->CreateTestWindow({0, 0, 400, 300}, "error screen test");
    EXPECT_NE(w, 0u);
    // Twenty rounds of draining events with a 10 ms pause give the server about 200 ms to map the
    // window.
    for (int i = 0; i < 20; ++i) {
      SaverEvent e;
      while (windows_->PeekEvent(&e)) {
      }
      SDL_Delay(10);
    }
    windows_->PaintErrorScreen(w, {0, 0, 400, 300}, box, text);
    gfx::Pixels pixels;
    EXPECT_TRUE(CaptureWindow(windows_->SdlWindow(w), &pixels));
    windows_->DestroyWindow(w);
    return pixels;
  }
  std::unique_ptr<SdlWindowSystem> windows_;
};

TEST_F(ErrorScreenTest, BoxWithWrappedCentredTextOverBlack) {
  const Rect box{50, 75, 350, 225};
  gfx::Pixels p = PaintAndCapture(box, "Could not find any compatible Direct3D devices.");
  ASSERT_EQ(p.width, 400u);
  ASSERT_EQ(p.height, 300u);

  // Black all around the box.
  for (auto [x, y] : {std::pair{5, 5}, {395, 295}, {45, 150}, {355, 150}, {200, 70}, {200, 230}}) {
    EXPECT_TRUE(IsBlack(At(p, x, y))) << x << "," << y;
  }
  // The box is filled with the window colour and framed in black.
  for (auto [x, y] : {std::pair{55, 80}, {345, 220}, {60, 150}, {340, 150}}) {
    EXPECT_TRUE(IsWhite(At(p, x, y))) << x << "," << y;
  }
  // These points sit on the frame: the left edge at x 50 and the top edge at y 75.
  EXPECT_TRUE(IsBlack(At(p, 50, 150)));
  EXPECT_TRUE(IsBlack(At(p, 200, 75)));
  // The text: dark pixels only inside the box, in a band around its middle, spread on both
  // sides of the centre line, and on two lines (the text is wider than the box).
  int minX = 400, maxX = 0, minY = 300, maxY = 0;
  // Insetting by 2 pixels skips the frame, so only text pixels count as dark.
  for (int y = box.top + 2; y < box.bottom - 2; ++y) {
    for (int x = box.left + 2; x < box.right - 2; ++x) {
      if (At(p, x, y).r < 128) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  }
  ASSERT_LT(minX, maxX) << "no text in the box";
  // The box centre is ((50+350)/2, (75+225)/2) = (200, 150).
  EXPECT_NEAR((minX + maxX) / 2.0, 200, 12);
  EXPECT_NEAR((minY + maxY) / 2.0, 150, 8);
  // A dark span taller than 22 pixels means at least two lines of text.
  EXPECT_GT(maxY - minY, 22) << "one line only: the text did not wrap";
  EXPECT_LT(maxY - minY, 60);

  EXPECT_TRUE(MatchesReference(p, "error_screen", {48, 0.01}));
}

TEST_F(ErrorScreenTest, EmptyBoxPaintsBlackOnly) {
  // An empty Rect means no box is drawn, so the text is never drawn either.
  gfx::Pixels p = PaintAndCapture({}, "ignored");
  ASSERT_EQ(p.width, 400u);
  for (auto [x, y] : {std::pair{0, 0}, {200, 150}, {399, 299}}) EXPECT_TRUE(IsBlack(At(p, x, y)));
}

}  // namespace
}  // namespace gw::window

namespace gw::window {
namespace {

TEST(SdlWindowSystemEvents, MediaEventsArriveAsSaverEvents) {
  if (!std::getenv("DISPLAY")) return RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  SdlWindowSystem windows;
  ASSERT_TRUE(windows.ok());
  // The event is queued before any peek, and the loop then drains the whole queue.
  ASSERT_TRUE(PostMediaEvent(7));
  SaverEvent e;
  bool found = false;
  while (windows.PeekEvent(&e)) {
    if (e.kind == EventKind::MediaEvent) {
      EXPECT_EQ(e.code, 7);
      found = true;
    }
  }
  // Passes if any drained event was a media event; each one found must carry code 7.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace gw::window
