// The frame loop's pacing decisions on a fake clock: when it waits, until when, and when it
// stops trusting a swap that claims to wait for the refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/frame_pacer.h"

namespace gw::shell {
namespace {

constexpr double k60 = 1.0 / 60.0;

// Presents `frames` frames that each take `work` seconds to draw, starting each one when the
// pacer allows; answers the time after the last present.
double RunFrames(FramePacer& pacer, double start, int frames, double work, int* waits = nullptr) {
  double now = start;
  for (int i = 0; i < frames; ++i) {
    now += work;  // drawing and presenting
    const double next = pacer.NextFrameAt(now);
    if (next > now) {
      if (waits) ++*waits;
      now = next;
    }
  }
  return now;
}

TEST(FramePacer, WithoutAWaitingSwapTheLimitHoldsTheRate) {
  FramePacer pacer;
  pacer.Configure(60, /*swapWaits=*/false, k60);
  EXPECT_TRUE(pacer.limiting());
  // Quick frames (2 ms) are spread to 60 a second: 601 frames take 10 s, not 1.2 s. The first
  // frame starts the schedule; every later one waits for its turn.
  int waits = 0;
  const double end = RunFrames(pacer, 100.0, 601, 0.002, &waits);
  EXPECT_NEAR(end - 100.0, 10.0, 0.01);
  EXPECT_EQ(waits, 600);
  // The next frame is due one interval after the last one started.
  EXPECT_NEAR(pacer.NextFrameAt(end + 0.001) - end, k60, 1e-9);
}

TEST(FramePacer, SlowFramesAreNeverHeldBackAndLateFramesDoNotRace) {
  FramePacer pacer;
  pacer.Configure(60, false, k60);
  // Frames slower than the limit start at once.
  int waits = 0;
  RunFrames(pacer, 0.0, 50, 0.030, &waits);
  EXPECT_EQ(waits, 0);
  // After a pause (one long frame) the next frame starts at once and a new schedule begins:
  // the quick frames after it are paced from there, not let through in a burst to make up.
  const double now = 10.0;
  EXPECT_EQ(pacer.NextFrameAt(now), now);
  EXPECT_NEAR(pacer.NextFrameAt(now + 0.002), now + k60, 1e-9);
  // A frame a little late (less than an interval) starts at once and keeps the schedule, so
  // the average rate holds.
  EXPECT_NEAR(pacer.NextFrameAt(now + 2 * k60 + 0.005), now + 2 * k60, 1e-9);
  EXPECT_NEAR(pacer.NextFrameAt(now + 2 * k60 + 0.007), now + 3 * k60, 1e-9);
}

TEST(FramePacer, AWaitingSwapPacesAloneUnlessTheLimitIsBelowTheRefresh) {
  FramePacer pacer;
  pacer.Configure(60, /*swapWaits=*/true, k60);
  EXPECT_FALSE(pacer.limiting());
  // Swaps that come at the refresh: never a wait, the swap stays trusted.
  int waits = 0;
  RunFrames(pacer, 0.0, 200, k60, &waits);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(pacer.swapWaits());

  // 30 a second on a 60 Hz display: the loop waits every frame.
  pacer.Configure(30, true, k60);
  EXPECT_TRUE(pacer.limiting());
  waits = 0;
  EXPECT_NEAR(RunFrames(pacer, 0.0, 301, k60, &waits), 10.0 + k60, 0.01);
  EXPECT_EQ(waits, 300);
  // A 144 Hz display with the limit at 60: the limit applies.
  pacer.Configure(60, true, 1.0 / 144);
  EXPECT_TRUE(pacer.limiting());
}

TEST(FramePacer, ASwapThatDoesNotWaitIsFoundOutAndTheLimitTakesOver) {
  FramePacer pacer;
  pacer.Configure(60, /*swapWaits=*/true, k60);  // the driver took the interval (Xvfb does)
  double now = 0;
  for (int i = 0; i <= FramePacer::kFastSwapsToDecide; ++i) {  // the first present has no interval
    now += 0.001;
    EXPECT_LE(pacer.NextFrameAt(now), now) << "frame " << i;
  }
  EXPECT_FALSE(pacer.swapWaits());
  EXPECT_TRUE(pacer.limiting());
  // The schedule started with the frame that decided it: the next quick one waits its turn.
  const double decided = now;
  now += 0.001;
  EXPECT_NEAR(pacer.NextFrameAt(now), decided + k60, 1e-9);

  // A few quick swaps among waiting ones (a missed refresh shown late) prove nothing.
  pacer.Configure(60, true, k60);
  now = 0;
  for (int i = 0; i < 200; ++i) {
    now += (i % 10 == 0) ? k60 : 0.001;
    pacer.NextFrameAt(now);
  }
  EXPECT_TRUE(pacer.swapWaits());
}

TEST(FramePacer, NoLimitNeverWaitsAndOddSettingsAreClamped) {
  FramePacer pacer;
  pacer.Configure(0, false, k60);
  EXPECT_FALSE(pacer.limiting());
  int waits = 0;
  RunFrames(pacer, 0.0, 100, 0.0005, &waits);
  EXPECT_EQ(waits, 0);

  // A huge stored limit is taken as the highest, an unbelievable refresh as 60 Hz.
  pacer.Configure(0xFFFFFFFFu, false, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(pacer.maxFrameRate(), kHighestMaxFrameRate);
  pacer.NextFrameAt(5.0);
  EXPECT_NEAR(pacer.NextFrameAt(5.0001), 5.0 + 1.0 / kHighestMaxFrameRate, 1e-9);
  pacer.Configure(30, true, -1.0);
  EXPECT_TRUE(pacer.limiting());  // 30 is below the assumed 60 Hz
  pacer.Configure(60, true, 0.0);
  EXPECT_FALSE(pacer.limiting());  // unknown refresh: 60 Hz, which the swap holds
}

}  // namespace
}  // namespace gw::shell
