/*
 * Checks the saver's timing helpers. These are a clock fed by an injected time source, a
 * frame-rate meter that reports only after more than a second, the frame-rate caption text, and
 * the bouncing error box's placement and repaint decisions.
 */
#include <gtest/gtest.h>

#include "shell/error_box.h"
#include "shell/saver_clock.h"

namespace gw::shell {
namespace {

TEST(SaverClock, AppTimeAndElapsedTime) {
  double now = 1000.0;
  // The lambda reads now by reference, so each assignment is what the next Tick sees. At 1000.25
  // both times are 0.25. At 1001.0 appTime is 1.0 and elapsed is 0.75. A Tick with no change gives
  // elapsed 0.
  SaverClock clock([&] { return now; });
  clock.Start();
  now = 1000.25;
  clock.Tick();
  EXPECT_FLOAT_EQ(clock.appTime(), 0.25f);
  EXPECT_FLOAT_EQ(clock.elapsedTime(), 0.25f);
  now = 1001.0;
  clock.Tick();
  EXPECT_FLOAT_EQ(clock.appTime(), 1.0f);
  EXPECT_FLOAT_EQ(clock.elapsedTime(), 0.75f);
  clock.Tick();
  EXPECT_FLOAT_EQ(clock.elapsedTime(), 0.0f);
}

TEST(SaverClock, MonotonicSourceNeverGoesBack) {
  double a = MonotonicSeconds(), b = MonotonicSeconds();
  EXPECT_LE(a, b);
}

TEST(FrameRateMeter, MeasuresAfterMoreThanOneSecond) {
  FrameRateMeter meter;
  EXPECT_FALSE(meter.Frame(0.0));
  for (int i = 1; i < 60; ++i) EXPECT_FALSE(meter.Frame(i / 60.0));
  EXPECT_FALSE(meter.Frame(1.0));  // exactly one second is not "more than"
  EXPECT_TRUE(meter.Frame(1.0 + 1.0 / 60));
  // 62 frames were counted (0, 59 at i/60, 1.0 and 1+1/60) over 1+1/60 seconds, about 60.98 fps.
  EXPECT_NEAR(meter.framesPerSecond(), 62 / (1.0 + 1.0 / 60), 1e-3);
  // The count starts again.
  EXPECT_FALSE(meter.Frame(1.5));
  EXPECT_TRUE(meter.Frame(2.5));
  // The count restarts from the reporting frame: 1.5 and 2.5 make 2 frames over about 1.483 s,
  // about 1.35 fps.
  EXPECT_NEAR(meter.framesPerSecond(), 2 / (2.5 - (1.0 + 1.0 / 60)), 1e-3);
}

// 59.9371 rounds to 59.94. A depth-buffer suffix appears only when the third argument is true.
TEST(FrameRateText, FormatsAndDepthSuffixes) {
  DisplayMode m{1920, 1080, 0, Format::X8R8G8B8};
  EXPECT_EQ(FrameRateText(59.9371f, m, false, Format::D16), "59.94 fps (1920x1080x32)");
  DisplayMode m16{800, 600, 0, Format::R5G6B5};
  EXPECT_EQ(FrameRateText(5.0f, m16, true, Format::D16), "5.00 fps (800x600x16) (D16)");
  // A8R8G8B8 counts as 16 here, as the system has it.
  EXPECT_EQ(FrameRateText(1.0f, {640, 480, 0, Format::A8R8G8B8}, true, Format::D24S8), "1.00 fps (640x480x16) (D24S8)");
  const std::pair<Format, const char*> suffixes[] = {{Format::D32, " (D32)"},     {Format::D15S1, " (D15S1)"},
                                                     {Format::D24X8, " (D24X8)"}, {Format::D24X4S4, " (D24X4S4)"},
                                                     {Format::Unknown, ""}};
  for (auto [f, s] : suffixes) EXPECT_EQ(FrameRateText(0, m, true, f), std::string("0.00 fps (1920x1080x32)") + s);
}

// A 300 x 150 box centred in 1000 x 800 has its corner at (350, 325). true asks for a repaint.
TEST(ErrorBox, FirstStepCentresAndSetsVelocity) {
  ErrorBox box;
  EXPECT_TRUE(StepErrorBox(box, {0, 0, 1000, 800}, 0.0f, false));
  EXPECT_EQ(box.rect(), (Rect{350, 325, 650, 475}));
  EXPECT_FLOAT_EQ(box.velocityX, 100.0f);
  EXPECT_FLOAT_EQ(box.velocityY, 40.0f);
}

TEST(ErrorBox, PreviewBoxFillsTheWindowAndStays) {
  ErrorBox box;
  EXPECT_TRUE(StepErrorBox(box, {0, 0, 152, 112}, 0.0f, true));
  EXPECT_EQ(box.rect(), (Rect{0, 0, 152, 112}));
  EXPECT_FALSE(StepErrorBox(box, {0, 0, 152, 112}, 1.0f, true));
  EXPECT_EQ(box.rect(), (Rect{0, 0, 152, 112}));
}

TEST(ErrorBox, BouncesOffEveryEdgeAndStaysInside) {
  ErrorBox box;
  const Rect bounds{0, 0, 640, 480};
  StepErrorBox(box, bounds, 0.0f, false);
  bool reversedX = false, reversedY = false;
  for (int i = 0; i < 2000; ++i) {
    float vx = box.velocityX, vy = box.velocityY;
    StepErrorBox(box, bounds, 0.05f, false);
    reversedX = reversedX || (vx != box.velocityX);
    reversedY = reversedY || (vy != box.velocityY);
    ASSERT_GE(box.x, -1.0f);
    ASSERT_GE(box.y, -1.0f);
    ASSERT_LE(box.x + box.width, 641.0f);
    ASSERT_LE(box.y + box.height, 481.0f);
  }
  EXPECT_TRUE(reversedX);
  EXPECT_TRUE(reversedY);
}

// At 100 and 40 pixels per second, a 0.001 step moves 0.1 and 0.04 pixels, so the integer corner
// stays put. A 0.01 step moves x a whole pixel.
TEST(ErrorBox, RepaintOnlyWhenTheIntegerCornerMoves) {
  ErrorBox box;
  StepErrorBox(box, {0, 0, 1000, 800}, 0.0f, false);
  box.x = 350.0f;
  box.y = 325.0f;
  EXPECT_FALSE(StepErrorBox(box, {0, 0, 1000, 800}, 0.001f, false));  // 0.1 px, 0.04 px
  EXPECT_TRUE(StepErrorBox(box, {0, 0, 1000, 800}, 0.01f, false));
}

}  // namespace
}  // namespace gw::shell
