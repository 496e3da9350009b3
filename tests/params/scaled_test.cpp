// Scaled settings, speed clocks, rate counters and random durations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/random.h"
#include "params/media_control_t.h"
#include "params/media_float.h"
#include "params/media_speed_param.h"
#include "params/per_second_counter_rnd.h"
#include "params/random_duration.h"
#include "params/time_param.h"
#include "params/uints_sclale_to.h"

namespace {

TEST(TimeParam, HundredthsToSeconds) {
  EXPECT_EQ(TimeParam(1000).Scaled(), 10.0f);
  EXPECT_EQ(TimeParam(0).Scaled(), 0.0f);
  EXPECT_EQ(TimeParam(250).Scaled(), 2.5f);
}

struct FloatCase {
  unsigned value;
  float scale, offset, expected;
};

TEST(UINTSclaleTo, FloatScaleIsExtendedPrecisionOfTheUnsignedValue) {
  const FloatCase cases[] = {
      {4294967295u, 1.0f, 0.0f, 4294967296.0f},  // stays positive, rounds up
      {2147483648u, 1.0f, 0.0f, 2147483648.0f},
      {50, 0.02f, 0.0f, 1.0f},                   // camera pan speed
      {0, -0.01f, 1.0f, 1.0f},
      {100, 0.01f, -1.0f, -0x1.8p-26f},  // not rounded to float in between, so not 0
      {16777217u, 1.0f, 0.0f, 16777216.0f},      // float rounding of the exact sum
  };
  for (const FloatCase& c : cases) {
    UINTSclaleTo<float> p(c.value, c.scale, c.offset);
    EXPECT_EQ(p.Scaled(), c.expected) << c.value << " x " << c.scale << " + " << c.offset;
    MediaFloat<unsigned> m(c.value, c.scale, c.offset);
    EXPECT_EQ(m.Scaled(), c.expected);
  }
}

struct ByteCase {
  unsigned value;
  float scale, offset;
  unsigned char expected;
};

TEST(UINTSclaleTo, ByteTruncatesAndKeepsTheLowEightBits) {
  const ByteCase cases[] = {
      {255, 1.0f, 0.5f, 255},   // 255.5 -> 255
      {256, 1.0f, 0.5f, 0},     // 256.5 -> 256 -> low byte 0
      {50, -2.55f, 255.0f, 127},  // 127.5 truncated
      {0, -2.55f, 255.0f, 255},
      {100, -2.55f, 255.0f, 0},
      {101, -2.55f, 255.0f, 254},  // -2.55 -> -2 -> 0xFE
      {4294967295u, 1.0f, 0.0f, 0},  // out of the 32-bit range: 0x80000000
  };
  for (const ByteCase& c : cases) {
    UINTSclaleTo<unsigned char> p(c.value, c.scale, c.offset);
    EXPECT_EQ(p.Scaled(), c.expected) << c.value << " x " << c.scale << " + " << c.offset;
  }
}

// An owner's control added after construction reads the scaled value in its OnChange.
class ScaledReader : public MediaControlT<MediaParamT<unsigned>> {
 public:
  ScaledReader(UINTSclaleTo<float>* p) : MediaControlT(p), scaled_(p) {}
  void OnChange(MediaControl*) override { seen.push_back(scaled_->Scaled()); }
  std::vector<float> seen;

 private:
  UINTSclaleTo<float>* scaled_;
};

TEST(UINTSclaleTo, ScaledValueIsCurrentBeforeOwnerControlsRun) {
  UINTSclaleTo<float> p(10, 0.5f);
  ScaledReader reader(&p);
  p.Set(20);
  EXPECT_EQ(reader.seen, std::vector<float>{10.0f});
  p.SetScale(2.0f, 1.0f);  // recomputes, tells nobody
  EXPECT_EQ(p.Scaled(), 41.0f);
  EXPECT_EQ(reader.seen.size(), 1u);
}

TEST(UINTSclaleTo, SilentStoresKeepTheScaledValueInStep) {
  UINTSclaleTo<float> p(0, 0.01f);
  p.Load(300);
  EXPECT_EQ(p.Scaled(), 3.0f);
  p.Sync(400);
  EXPECT_EQ(p.Scaled(), 4.0f);
  p.Set(400);  // same value: no notification needed, scaled already right
  EXPECT_EQ(p.Scaled(), 4.0f);
}

TEST(UINTSclaleTo, CopyRecomputesWithItsOwnControls) {
  UINTSclaleTo<float> p(30, 0.1f, 1.0f);
  ScaledReader reader(&p);
  UINTSclaleTo<float> q(p);
  EXPECT_EQ(q.Scaled(), 4.0f);
  EXPECT_EQ(q.Scale(), 0.1f);
  EXPECT_EQ(q.ControlCount(), 2u);  // undo and self
  q.Set(40);
  EXPECT_FLOAT_EQ(q.Scaled(), 5.0f);
  EXPECT_TRUE(reader.seen.empty());
  EXPECT_EQ(p.Scaled(), 4.0f);
}

TEST(UINTSclaleTo, UndoRecomputesTheScaledValue) {
  UINTSclaleTo<float> p(100, 0.01f);
  p.UndoControl().Checkpoint();
  p.Set(200);
  p.UndoControl().Undo();
  EXPECT_EQ(p.Value(), 100u);
  EXPECT_EQ(p.Scaled(), 1.0f);
}

TEST(MediaSpeedParam, AdvanceCapsTheStepAndFollowsABackwardClock) {
  MediaSpeedParam speed(50, 0.02f);  // 1.0 per second
  speed.Advance(5.0f);               // first call: from 0, capped
  EXPECT_FLOAT_EQ(speed.Step(), 0.2f);
  speed.Advance(5.1f);
  EXPECT_NEAR(speed.Step(), 0.1f, 1e-6f);
  EXPECT_NEAR(speed.Position(), 0.3f, 1e-6f);

  MediaSpeedParam fast(100, 1.0f);
  fast.SetLastTime(9.0f);
  fast.Advance(10.0f);  // a one-second stall moves 0.2 x speed, not 1 x speed
  EXPECT_FLOAT_EQ(fast.Position(), 20.0f);
  fast.Advance(4.0f);  // backwards: nothing moves, the clock restarts at 4
  EXPECT_FLOAT_EQ(fast.Position(), 20.0f);
  EXPECT_EQ(fast.Step(), 0.0f);
  EXPECT_EQ(fast.LastTime(), 4.0f);
  fast.Advance(4.05f);
  EXPECT_NEAR(fast.Position(), 25.0f, 1e-3f);
  fast.Advance(std::numeric_limits<float>::quiet_NaN());  // ignored
  EXPECT_NEAR(fast.Position(), 25.0f, 1e-3f);

  MediaSpeedParam copy(fast);
  EXPECT_EQ(copy.Position(), fast.Position());
  EXPECT_EQ(copy.LastTime(), fast.LastTime());
  EXPECT_EQ(copy.Scaled(), 100.0f);
}

TEST(PerSecondCounter, CountsWholeUnitsAndLetsTheFractionAccumulate) {
  PerSecondCounterRnd rate(30, 1.0f);
  EXPECT_EQ(rate.Count(0.05f), 1);  // 1.5 -> 1
  EXPECT_EQ(rate.LastCountTime(), 0.05f);
  EXPECT_EQ(rate.Count(0.06f), 0);  // 0.3: nothing yet, the time is kept
  EXPECT_EQ(rate.LastCountTime(), 0.05f);
  EXPECT_EQ(rate.Count(0.12f), 2);  // 2.1
  EXPECT_EQ(rate.LastCountTime(), 0.12f);

  PerSecondCounter huge(4000000000u, 1.0f);
  EXPECT_EQ(huge.Count(1000.0f), INT32_MAX);
}

TEST(RandomDuration, PicksFixedOrDrawnDurations) {
  RandomDuration d;
  d.minimum.Set(150);
  d.maximum.Set(150);
  gw::srand(7);
  EXPECT_FLOAT_EQ(d.Pick(), 1.5f);  // switch off: the minimum, nothing drawn
  EXPECT_EQ(gw::RandState(), 7u);
  d.random = true;
  EXPECT_FLOAT_EQ(d.Pick(), 1.5f);  // min = max: exactly the minimum

  // Seed 1: the first value of the generator is 41, so 100 + 41 mod 10 = 101.
  d.minimum.Set(100);
  d.maximum.Set(109);
  gw::srand(1);
  EXPECT_FLOAT_EQ(d.Pick(), 1.01f);

  // Over many draws every value stays within [min, max].
  for (int i = 0; i < 200; ++i) {
    const float s = d.Pick();
    EXPECT_GE(s, 0.995f);
    EXPECT_LE(s, 1.095f);
  }
}

TEST(RandomDuration, DegenerateRangesNeverDivideByZero) {
  RandomDuration d;
  d.random = true;
  d.minimum.Set(200);
  d.maximum.Set(199);  // maximum - minimum + 1 would be 0
  const uint32_t state = gw::RandState();
  EXPECT_FLOAT_EQ(d.Pick(), 2.0f);
  EXPECT_EQ(gw::RandState(), state);
  d.maximum.Set(0);
  EXPECT_FLOAT_EQ(d.Pick(), 2.0f);

  d.minimum.Set(0);
  d.maximum.Set(4294967295u);  // the span wraps to 0 in 32 bits
  gw::srand(1);
  EXPECT_FLOAT_EQ(d.Pick(), 0.41f);
}

}  // namespace
