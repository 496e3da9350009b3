// Timeline behaviour: modes, the fade-state cycle, envelopes, object time.
#include <gtest/gtest.h>

#include <limits>

#include "base/random.h"
#include "objects/ds_time_line_control.h"

namespace {

// Drives a timeline as the slide does: Advance, then the loop time.
struct Frame {
  // Object time returned by Advance. For state, the tests show these codes: 0 steady and fully
  // visible, 1 invisible, 2 fading in, 3 fading out.
  float objectTime;
  float intensity;
  int state;
};

// Advance runs first, so the intensity and state read afterwards belong to the state Advance has
// just moved into on this frame.
Frame Step(DS_TimeLineControl& tl, float t) {
  const float objectTime = tl.Advance(t);
  return {objectTime, tl.Intensity(), tl.CurrentState()};
}

// Fade style 2, an envelope and a zero hidden minimum are all set, yet mode 0 ignores them:
// intensity stays 1, state stays 0, and object time equals show time.
TEST(Timeline, ModeZeroIsAlwaysOnWhateverTheOtherSettings) {
  DS_TimeLineControl tl;
  tl.fadeStyle.Set(2);
  tl.InsertEnvelope({2, 8, 3, 6});
  tl.hiddenDuration.minimum.Set(0);
  tl.Reset();
  // Times from 0 up to 1000 include points inside, before and after the envelope, and far past any
  // duration.
  for (float t : {0.0f, 0.1f, 2.5f, 9.0f, 1000.0f}) {
    tl.SetLoopTime(t);
    const Frame f = Step(tl, t);
    EXPECT_EQ(f.intensity, 1.0f) << t;
    EXPECT_EQ(f.state, 0) << t;
    EXPECT_FLOAT_EQ(f.objectTime, t) << "object time follows the show time";
  }
}

TEST(Timeline, ModeOneCycleWithHalfSecondFadesAndOneSecondPhases) {
  DS_TimeLineControl tl;  // fades 0.50 s, durations 1.00 ... 1.00 s
  tl.mode.Set(1);
  tl.Reset();
  const float t0 = 3.0f;

  // Entering fading-in on the first frame after the reset.
  Frame f = Step(tl, t0);
  EXPECT_EQ(f.state, 2);
  EXPECT_EQ(f.intensity, 0.0f);
  EXPECT_FLOAT_EQ(Step(tl, t0 + 0.25f).intensity, 0.5f);
  // At exactly the end time the old state stays.
  f = Step(tl, t0 + 0.5f);
  EXPECT_EQ(f.state, 2);
  EXPECT_FLOAT_EQ(f.intensity, 1.0f);
  // The first frame after it enters steady, for 1.00 s from that frame.
  const float steadyAt = t0 + 0.51f;
  f = Step(tl, steadyAt);
  EXPECT_EQ(f.state, 0);
  EXPECT_EQ(f.intensity, 1.0f);
  EXPECT_EQ(Step(tl, steadyAt + 1.0f).state, 0);
  const float fadeOutAt = steadyAt + 1.01f;
  f = Step(tl, fadeOutAt);
  EXPECT_EQ(f.state, 3);
  EXPECT_FLOAT_EQ(f.intensity, 1.0f);
  EXPECT_NEAR(Step(tl, fadeOutAt + 0.125f).intensity, 0.75f, 1e-5);
  const float hiddenAt = fadeOutAt + 0.6f;
  f = Step(tl, hiddenAt);
  EXPECT_EQ(f.state, 1);
  EXPECT_EQ(f.intensity, 0.0f);
  EXPECT_EQ(Step(tl, hiddenAt + 1.0f).state, 1);
  EXPECT_EQ(Step(tl, hiddenAt + 1.05f).state, 2);
}

// Times of 100, 200 and more lie past every end time. Each Step still moves exactly one state
// along the cycle: fading in, steady, fading out, invisible, fading in.
TEST(Timeline, OneTransitionPerFrameEvenAfterALongGap) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.Reset();
  EXPECT_EQ(Step(tl, 1.0f).state, 2);
  // Far past every phase: each frame moves on by exactly one state.
  EXPECT_EQ(Step(tl, 100.0f).state, 0);
  EXPECT_EQ(Step(tl, 200.0f).state, 3);
  EXPECT_EQ(Step(tl, 300.0f).state, 1);
  EXPECT_EQ(Step(tl, 400.0f).state, 2);
}

// Reset clears object time and the cycle's end time and sets state 1. It leaves the loop time and
// the settings alone.
TEST(Timeline, ResetReturnsToInvisibleWithEndTimeZero) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.Reset();
  Step(tl, 5.0f);
  Step(tl, 6.0f);
  EXPECT_EQ(tl.CurrentState(), 0);
  tl.SetLoopTime(4.0f);
  tl.Reset();
  EXPECT_EQ(tl.CurrentState(), 1);
  EXPECT_EQ(tl.ObjectTime(), 0.0f);
  EXPECT_EQ(tl.LoopTime(), 4.0f) << "settings and loop time are untouched";
  // Time 0 is not past the end time 0: still invisible; a positive time starts the fade.
  EXPECT_EQ(Step(tl, 0.0f).state, 1);
  EXPECT_EQ(Step(tl, 0.01f).state, 2);
}

// Durations count hundredths of a second. On entering a timed state, one value is drawn as minimum
// plus rand() modulo (maximum - minimum + 1): steady 100 + r % 201 gives 1.00 to 3.00 s. Draws
// happen in visiting order: steady, hidden, then steady again. The fading states draw nothing.
TEST(Timeline, DurationsAreDrawnOnEntryFromTheSharedGenerator) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.visibleDuration.minimum.Set(100);
  tl.visibleDuration.maximum.Set(300);
  tl.hiddenDuration.minimum.Set(50);
  tl.hiddenDuration.maximum.Set(60);
  tl.Reset();

  // The expected draws, replayed from the same seed.
  gw::srand(1234);
  const int steady1 = gw::rand(), hidden1 = gw::rand(), steady2 = gw::rand();
  gw::srand(1234);

  // Cycle positions differ from state codes. Position 0 is the hidden phase, 1 fading in and 2
  // steady, as the steps below use them.
  auto endOf = [&](int position) { return tl.Cycle().State(position).endTime; };
  Step(tl, 1.0f);  // fading in until 1.5: draws nothing
  EXPECT_EQ(gw::RandState(), 1234u);
  Step(tl, 1.6f);  // steady
  EXPECT_FLOAT_EQ(endOf(2) - 1.6f, (100 + steady1 % 201) * 0.01f);
  const float fadeOutAt = endOf(2) + 0.01f;
  Step(tl, fadeOutAt);
  const float hiddenAt = fadeOutAt + 0.6f;
  Step(tl, hiddenAt);
  EXPECT_EQ(tl.CurrentState(), 1);
  EXPECT_NEAR(endOf(0) - hiddenAt, (50 + hidden1 % 11) * 0.01f, 1e-5);
  Step(tl, endOf(0) + 0.01f);  // fading in
  const float steadyAgain = endOf(1) + 0.01f;
  Step(tl, steadyAgain);
  EXPECT_NEAR(endOf(2) - steadyAgain, (100 + steady2 % 201) * 0.01f, 1e-5);
}

// With minimum equal to maximum the modulus is 1, so the drawn offset is always 0: steady entered
// at 2.0 ends at 2.0 + 1.37.
TEST(Timeline, EqualMinimumAndMaximumGiveExactlyTheMinimum) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.visibleDuration.minimum.Set(137);
  tl.visibleDuration.maximum.Set(137);
  tl.Reset();
  Step(tl, 1.0f);
  Step(tl, 2.0f);
  EXPECT_FLOAT_EQ(tl.Cycle().State(2).endTime, 2.0f + 1.37f);
}

// A zero-length fade reports its final intensity at once: 1 on entering fade-in and 0 on entering
// fade-out, never a division by the zero length.
TEST(Timeline, ZeroLengthFadesAreSteps) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.fadeIn.Set(0);
  tl.fadeOut.Set(0);
  tl.Reset();
  EXPECT_EQ(Step(tl, 1.0f).intensity, 1.0f) << "fade-in of zero length: complete";
  Step(tl, 1.5f);   // steady until 2.5
  const Frame out = Step(tl, 2.6f);
  EXPECT_EQ(out.state, 3);
  EXPECT_EQ(out.intensity, 0.0f) << "fade-out of zero length: complete";
}

// With fade style 2 in mode 1, each frame adds the show-time step times this frame's intensity.
// From 1.0 to 1.25 that is 0.25 × 0.5 = 0.125. Then 0.35 × 1 in steady gives 0.475. While
// invisible, intensity 0 freezes the object time.
TEST(Timeline, FadeStyleTwoScalesObjectTimeByIntensityInModeOne) {
  DS_TimeLineControl tl;
  tl.mode.Set(1);
  tl.fadeStyle.Set(2);
  tl.Reset();
  EXPECT_EQ(Step(tl, 0.0f).objectTime, 0.0f);   // invisible: no advance
  EXPECT_EQ(Step(tl, 1.0f).objectTime, 0.0f);   // fade-in entered: intensity 0
  // Middle of the fade: half speed.
  EXPECT_FLOAT_EQ(Step(tl, 1.25f).objectTime, 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(Step(tl, 1.6f).objectTime, 0.125f + 0.35f);  // steady: full speed
  Step(tl, 2.7f);                                                // fading out
  const float beforeHidden = Step(tl, 3.3f).objectTime;          // invisible
  EXPECT_EQ(tl.CurrentState(), 1);
  EXPECT_EQ(Step(tl, 3.8f).objectTime, beforeHidden);
  EXPECT_EQ(Step(tl, 4.2f).objectTime, beforeHidden);
}

// The first Advance after Reset sets object time to the show time itself (42) rather than to a
// step from zero. A NaN show time leaves the object time where it was, and the next finite time
// continues from it.
TEST(Timeline, ObjectTimeStartsAtTheFirstFramesShowTime) {
  DS_TimeLineControl tl;
  tl.Reset();
  EXPECT_FLOAT_EQ(tl.Advance(42.0f), 42.0f);
  EXPECT_FLOAT_EQ(tl.Advance(42.5f), 42.5f);
  EXPECT_FLOAT_EQ(tl.Advance(std::numeric_limits<float>::quiet_NaN()), 42.5f);
  EXPECT_FLOAT_EQ(tl.Advance(43.0f), 43.0f);
}

// One probe: the loop time to set and the intensity and state expected there.
struct EnvelopeCase {
  float loopTime;
  float intensity;
  int state;
};

// Envelope {2, 8, 3, 6}: fading in from 2 to 3, full from 3 to 6, fading out from 6 to 8. The
// boundary cases fix the rules: 2.0 is already fading in at 0, 3.0 is steady, 6.0 is fading out at
// 1, 8.0 is fading out at 0, and past 8 it is invisible.
TEST(Timeline, ModeTwoEvaluatesTheEnvelopeAtTheLoopTime) {
  DS_TimeLineControl tl;
  tl.mode.Set(2);
  ASSERT_TRUE(tl.InsertEnvelope({2, 8, 3, 6}));
  const EnvelopeCase cases[] = {
      {2.5f, 0.5f, 2}, {4.0f, 1.0f, 0}, {7.0f, 0.5f, 3}, {9.0f, 0.0f, 1},
      {1.99f, 0.0f, 1}, {2.0f, 0.0f, 2}, {3.0f, 1.0f, 0}, {6.0f, 1.0f, 3},
      {8.0f, 0.0f, 3},
  };
  for (const EnvelopeCase& c : cases) {
    tl.SetLoopTime(c.loopTime);
    EXPECT_FLOAT_EQ(tl.Intensity(), c.intensity) << c.loopTime;
    EXPECT_EQ(tl.CurrentState(), c.state) << c.loopTime;
  }
  tl.SetLoopTime(4.0f);
  // Inside an envelope, VisibleSpan is end minus start: 8 - 2 = 6.
  EXPECT_FLOAT_EQ(tl.VisibleSpan(), 6.0f);
  tl.SetLoopTime(9.0f);
  // With no envelope at the loop time, the span falls back to fade in plus fade out plus the
  // default visible duration: 0.5 + 0.5 + 1.0.
  EXPECT_FLOAT_EQ(tl.VisibleSpan(), 0.5f + 0.5f + 1.0f) << "no envelope: the cycle's span";
}

// Envelopes are searched in time order, and the first one whose end lies ahead of the loop time
// governs, even if it has not started yet.
TEST(Timeline, ModeTwoPicksTheFirstEnvelopeNotEndedYet) {
  DS_TimeLineControl tl;
  tl.mode.Set(2);
  ASSERT_TRUE(tl.InsertEnvelope({5, 6, 5.5f, 5.5f}));
  ASSERT_TRUE(tl.InsertEnvelope({1, 2, 1, 2}));  // before the first: kept in time order
  ASSERT_EQ(tl.Envelopes().size(), 2u);
  EXPECT_EQ(tl.Envelopes()[0].start, 1.0f);
  // At 3.0 the first envelope has ended and the second starts at 5, so it is invisible with
  // intensity 0. VisibleSpan is the coming envelope's length of 1.
  tl.SetLoopTime(3.0f);  // between the two: the later one, not started
  EXPECT_EQ(tl.Intensity(), 0.0f);
  EXPECT_EQ(tl.CurrentState(), 1);
  EXPECT_FLOAT_EQ(tl.VisibleSpan(), 1.0f);
  tl.SetLoopTime(5.25f);
  EXPECT_FLOAT_EQ(tl.Intensity(), 0.5f);
}

// An envelope is refused if its interval touches or overlaps a stored one at any point, including
// shared endpoints. Accepted ones are kept sorted by start.
TEST(Timeline, EnvelopesThatTouchOrOverlapAreRefused) {
  DS_TimeLineControl tl;
  ASSERT_TRUE(tl.InsertEnvelope({1, 2, 1, 2}));
  EXPECT_FALSE(tl.InsertEnvelope({2, 4, 2, 4})) << "starts at the first one's end";
  EXPECT_FALSE(tl.InsertEnvelope({0, 1, 0, 1})) << "ends at the next one's start";
  EXPECT_FALSE(tl.InsertEnvelope({1.2f, 1.5f, 1.2f, 1.5f})) << "inside";
  EXPECT_FALSE(tl.InsertEnvelope({0, 10, 0, 10})) << "around";
  EXPECT_TRUE(tl.InsertEnvelope({2.5f, 4, 3, 3.5f}));
  EXPECT_TRUE(tl.InsertEnvelope({0, 0.5f, 0, 0.5f}));
  ASSERT_EQ(tl.Envelopes().size(), 3u);
  EXPECT_EQ(tl.Envelopes()[0].start, 0.0f);
  EXPECT_EQ(tl.Envelopes()[2].start, 2.5f);
}

// Envelope::Value clamps to [0, 1] even when the fade points lie outside start and end or out of
// order.
TEST(Timeline, DamagedEnvelopesStayWithinZeroAndOne) {
  // Out of order (fadeInEnd before start) and zero-length fades.
  const Envelope odd{2, 8, 1, 9};
  for (float x = 1.5f; x <= 8.5f; x += 0.25f) {
    EXPECT_GE(odd.Value(x), 0.0f) << x;
    EXPECT_LE(odd.Value(x), 1.0f) << x;
  }
  // With fade-in end at start and fade-out start at end, both fades have zero length. The value is
  // a step: 1 from start up to just before end, and 0 at end.
  const Envelope hard{2, 8, 2, 8};
  EXPECT_EQ(hard.Value(2.0f), 1.0f);
  EXPECT_EQ(hard.Value(7.99f), 1.0f);
  EXPECT_EQ(hard.Value(8.0f), 0.0f);
}

TEST(Timeline, FadeStyleTwoInModeTwoUsesThePreviousFramesLoopTime) {
  DS_TimeLineControl tl;
  tl.mode.Set(2);
  tl.fadeStyle.Set(2);
  tl.InsertEnvelope({2, 8, 3, 6});
  tl.Reset();
  // Slide order: Advance, then the loop time of this frame.
  tl.Advance(10.0f);  // loop time still 0: intensity 0
  EXPECT_EQ(tl.ObjectTime(), 0.0f);
  tl.SetLoopTime(2.5f);
  EXPECT_FLOAT_EQ(tl.Advance(11.0f), 0.5f);  // intensity 0.5 at loop time 2.5
  tl.SetLoopTime(4.0f);
  EXPECT_FLOAT_EQ(tl.Advance(11.5f), 1.0f);
}

// The source is first moved to state 2 with a set loop time, so the copy can be seen to keep
// settings and envelopes but restart with loop time 0, object time 0 and state 1.
TEST(Timeline, CopyRestartsTheCycleAndKeepsSettingsAndEnvelopes) {
  DS_TimeLineControl a;
  a.mode.Set(1);
  a.fadeStyle.Set(1);
  a.fadeIn.Set(120);
  a.visibleDuration.random = false;
  a.visibleDuration.maximum.Set(700);
  a.InsertEnvelope({1, 2, 1.5f, 1.5f});
  a.Reset();
  a.Advance(3.0f);
  a.SetLoopTime(1.5f);

  const DS_TimeLineControl b(a);
  EXPECT_EQ(b.mode.Value(), 1);
  EXPECT_EQ(b.fadeStyle.Value(), 1);
  EXPECT_FLOAT_EQ(b.fadeIn.Scaled(), 1.2f);
  EXPECT_FALSE(b.visibleDuration.random);
  EXPECT_TRUE(b.hiddenDuration.random);
  EXPECT_EQ(b.visibleDuration.maximum.Value(), 700u);
  EXPECT_EQ(b.Envelopes(), a.Envelopes());
  EXPECT_EQ(b.LoopTime(), 0.0f);
  EXPECT_EQ(b.ObjectTime(), 0.0f);
  EXPECT_EQ(b.CurrentState(), 1);
  EXPECT_EQ(a.CurrentState(), 2) << "the original keeps its state";
}

}  // namespace
