// Camera motion: still, wander and path modes, the speed clock, source sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/random.h"
#include "slideshow/dsm_camera.h"
#include "slideshow/screen_view.h"

namespace {

using gw::Vec3;

std::shared_ptr<CameraKeyPoint> Key(float x, float y, float duration) {
  auto k = std::make_shared<CameraKeyPoint>();
  k->position.Set({x, y, 0});
  k->duration.Set(duration);
  return k;
}

// A camera on a 1024 x 768 picture shown on 1920 x 1080, clock at one unit per second.
class CameraTest : public testing::Test {
 protected:
  void SetUp() override {
    camera.speed.SetScale(1.0f, 0.0f);
    camera.speed.Set(1);
  }
  void Apply(int placement = gw::kPlaceFit) {
    camera.ApplyCamera(view, 1920, 1080, 1024, 768, placement, false);
  }
  // Slide start: screen size applied, then the switch on, reset, re-apply.
  void Start() {
    Apply();
    camera.EnableMotion(true);
    Apply();
  }

  DSM_Camera camera;
  gw::ScreenView view;
};

TEST_F(CameraTest, Defaults) {
  DSM_Camera c;
  EXPECT_EQ(c.mode.Value(), 0);
  EXPECT_FLOAT_EQ(c.zoom.Scaled(), 1.2f);
  EXPECT_FLOAT_EQ(c.speed.Scaled(), 1.0f);
  EXPECT_EQ(c.motionSwitch.Value(), 0);
  EXPECT_EQ(c.borderPicture.name, u"common_res.dll");
  EXPECT_EQ(c.borderPicture.number, 6);
}

TEST_F(CameraTest, SourceSizeFollowsModeAndMotionSwitch) {
  camera.mode.Set(1);
  Apply();
  EXPECT_EQ(view.SourceWidth(), 1024.0f) << "switch off: the whole picture";
  Start();
  EXPECT_EQ(view.SourceWidth(), 853.0f) << "trunc(1024 / 1.2)";
  EXPECT_EQ(view.SourceHeight(), 640.0f);
  camera.ApplyCamera(view, 1920, 1080, 1024, 768, gw::kPlaceTexture, true);
  EXPECT_EQ(view.SourceWidth(), 1024.0f) << "texture mode: no camera";

  camera.mode.Set(2);
  Apply();
  EXPECT_EQ(view.SourceWidth(), 1024.0f) << "no view size yet: the picture";
  camera.viewWidth.Set(819);
  camera.viewHeight.Set(614);
  Apply();
  EXPECT_EQ(view.SourceWidth(), 819.0f);
  EXPECT_EQ(view.SourceHeight(), 614.0f);

  camera.mode.Set(1);
  camera.zoom.Set(0);
  Apply();
  EXPECT_EQ(view.SourceWidth(), 1024.0f) << "a zero zoom counts as 1";
}

TEST_F(CameraTest, StillOrSwitchedOffShowsTheWholePictureWithoutMotion) {
  camera.mode.Set(1);
  Apply();
  camera.ResetCamera();
  for (float t = 0; t < 20; t += 0.1f) camera.UpdateCamera(view, t);
  EXPECT_FALSE(view.CameraActive());
  EXPECT_EQ(camera.Position(), (Vec3{512, 384, 0}));
  EXPECT_EQ(view.Placed().left, 240.0f);

  camera.mode.Set(0);
  Start();
  camera.UpdateCamera(view, 1.0f);
  EXPECT_FALSE(view.CameraActive());
}

TEST_F(CameraTest, SpeedClockStepsAreCappedAtAFifthOfASecond) {
  camera.mode.Set(1);
  Start();
  camera.UpdateCamera(view, 0.1f);
  EXPECT_FLOAT_EQ(camera.speed.Position(), 0.1f);
  camera.UpdateCamera(view, 30.0f);  // a stalled frame
  EXPECT_FLOAT_EQ(camera.speed.Position(), 0.3f);
  // After a slide start the first frame moves at most 0.2 units, whatever the show time.
  camera.EnableMotion(true);
  camera.UpdateCamera(view, 500.0f);
  EXPECT_FLOAT_EQ(camera.speed.Position(), 0.2f);
  EXPECT_EQ(camera.SegmentStart(), 0.2f);
}

TEST_F(CameraTest, WanderTargetsStayWhereTheZoomedViewFitsThePicture) {
  camera.mode.Set(1);
  Start();
  gw::srand(2024);
  // The first segment, replayed from the seed.
  const int parity = gw::rand();
  gw::srand(2024);

  int pauses = 0, moves = 0;
  float lastStart = -1;
  for (int frame = 1; frame <= 20000; ++frame) {
    camera.UpdateCamera(view, frame * 0.1f);
    if (frame == 1) {
      EXPECT_EQ(camera.SegmentEnd() - camera.SegmentStart() == 0.5f, parity % 2 == 0);
    }
    if (camera.SegmentStart() != lastStart) {
      lastStart = camera.SegmentStart();
      const float length = camera.SegmentEnd() - camera.SegmentStart();
      if (length == 0.5f) {
        ++pauses;
        EXPECT_EQ(camera.TargetPoint(), camera.StartPoint());
      } else {
        ++moves;
        EXPECT_GE(length, 5.0f - 1e-3f);
        EXPECT_LE(length, 7.0f + 1e-3f);
        const Vec3 target = camera.TargetPoint();
        EXPECT_GE(target.x, 512.0f * (1 - 1 / 6.0f) - 1e-2f);
        EXPECT_LE(target.x, 512.0f * (1 + 1 / 6.0f) + 1e-2f);
        EXPECT_GE(target.y, 384.0f * (1 - 1 / 6.0f) - 1e-2f);
        EXPECT_LE(target.y, 384.0f * (1 + 1 / 6.0f) + 1e-2f);
      }
    }
    // The zoomed view never leaves the picture.
    const Vec3 p = camera.Position();
    ASSERT_GE(p.x - view.SourceWidth() / 2, -0.5f) << frame;
    ASSERT_LE(p.x + view.SourceWidth() / 2, 1024.5f) << frame;
    ASSERT_GE(p.y - view.SourceHeight() / 2, -0.5f) << frame;
    ASSERT_LE(p.y + view.SourceHeight() / 2, 768.5f) << frame;
  }
  EXPECT_GT(pauses, 10);
  EXPECT_GT(moves, 10);
  EXPECT_TRUE(view.CameraActive());
}

TEST_F(CameraTest, WanderEasesAlongHalfACosine) {
  camera.mode.Set(1);
  Start();
  // Find a seed whose first draw is odd: a move, not a pause.
  uint32_t seed = 1;
  for (;; ++seed) {
    gw::srand(seed);
    if (gw::rand() % 2 == 1) break;
  }
  gw::srand(seed);
  camera.UpdateCamera(view, 0.125f);
  const Vec3 a = camera.StartPoint(), b = camera.TargetPoint();
  const float length = camera.SegmentEnd() - camera.SegmentStart();
  // Halfway through the leg (by clock units) the camera is halfway between the points.
  float t = 0.125f;
  while (camera.speed.Position() < 0.125f + length / 2 - 0.0625f) {
    t += 0.0625f;
    camera.UpdateCamera(view, t);
  }
  const float u = (camera.speed.Position() - 0.125f) * gw::kPi / length;
  const float k = (1 - std::cos(u)) / 2;
  EXPECT_NEAR(camera.Position().x, a.x + (b.x - a.x) * k, 1e-3);
  EXPECT_NEAR(k, 0.5f, 0.02f);
  // The view's camera transform centres the position in the source rectangle.
  const Vec3 centre = gw::Vec3TransformCoord(camera.Position(), view.CameraTransform());
  EXPECT_NEAR(centre.x, view.SourceWidth() / 2, 1e-3);
  EXPECT_NEAR(centre.y, view.SourceHeight() / 2, 1e-3);
}

// Records every new leg: the key point aimed at and the leg's length in clock units.
struct Leg {
  float targetX;
  float length;
};

std::vector<Leg> Walk(DSM_Camera& camera, gw::ScreenView& view, int legs) {
  std::vector<Leg> out;
  float lastStart = -1;
  for (int frame = 1; out.size() < static_cast<size_t>(legs) && frame < 100000; ++frame) {
    camera.UpdateCamera(view, frame * 0.125f);
    if (camera.SegmentStart() != lastStart) {
      lastStart = camera.SegmentStart();
      out.push_back({camera.TargetPoint().x, camera.SegmentEnd() - camera.SegmentStart()});
    }
  }
  return out;
}

TEST_F(CameraTest, PathWalksForthAndBackWithTheLegDurations) {
  camera.mode.Set(2);
  camera.keyPoints = {Key(100, 10, 2), Key(200, 20, 3), Key(300, 30, 4)};
  Start();
  EXPECT_EQ(camera.Position(), (Vec3{100, 10, 0})) << "reset looks at K0";
  const std::vector<Leg> legs = Walk(camera, view, 7);
  const float targets[] = {200, 300, 200, 100, 200, 300, 200};
  const float lengths[] = {2, 3, 3, 2, 2, 3, 3};
  ASSERT_EQ(legs.size(), 7u);
  for (size_t i = 0; i < legs.size(); ++i) {
    EXPECT_EQ(legs[i].targetX, targets[i]) << i;
    EXPECT_EQ(legs[i].length, lengths[i]) << i;
  }
}

TEST_F(CameraTest, PathOfTwoKeyPointsSwingsWithTheFirstDuration) {
  camera.mode.Set(2);
  camera.keyPoints = {Key(100, 10, 2), Key(200, 20, 5)};
  Start();
  const std::vector<Leg> legs = Walk(camera, view, 4);
  ASSERT_EQ(legs.size(), 4u);
  for (size_t i = 0; i < legs.size(); ++i) {
    EXPECT_EQ(legs[i].targetX, i % 2 == 0 ? 200.0f : 100.0f) << i;
    EXPECT_EQ(legs[i].length, 2.0f) << i;
  }
}

TEST_F(CameraTest, ANewSegmentStartsAtExactlyTheSegmentEnd) {
  camera.mode.Set(2);
  camera.keyPoints = {Key(0, 0, 1), Key(400, 0, 1)};
  Start();
  // Steps of 0.125 s keep the clock exact (and under the 0.2 s cap).
  auto frame = [&](int i) { camera.UpdateCamera(view, i * 0.125f); };
  frame(1);  // p = 0.125: first leg, ends at 1.125
  EXPECT_EQ(camera.SegmentEnd(), 1.125f);
  for (int i = 2; i <= 5; ++i) frame(i);  // halfway: k = 0.5
  EXPECT_FLOAT_EQ(camera.Position().x, 200.0f);
  for (int i = 6; i <= 8; ++i) frame(i);
  EXPECT_EQ(camera.SegmentStart(), 0.125f);
  frame(9);  // p == segment end
  EXPECT_EQ(camera.SegmentStart(), 1.125f);
  EXPECT_EQ(camera.TargetPoint().x, 0.0f);
  EXPECT_FLOAT_EQ(camera.Position().x, 400.0f) << "at the start of the way back";
}

TEST_F(CameraTest, PathsTooShortOrWithBrokenDurationsStayPut) {
  camera.mode.Set(2);
  camera.keyPoints = {Key(100, 50, 2)};
  Start();
  for (float t = 0.1f; t < 5; t += 0.1f) camera.UpdateCamera(view, t);
  EXPECT_EQ(camera.Position(), (Vec3{100, 50, 0}));
  EXPECT_TRUE(view.CameraActive());

  camera.keyPoints.clear();
  Start();
  for (float t = 0.1f; t < 2; t += 0.1f) camera.UpdateCamera(view, t);
  EXPECT_EQ(camera.Position(), (Vec3{512, 384, 0})) << "no key points: the centre";

  // Zero, negative and NaN durations: the walk goes on a leg per frame, never NaN.
  camera.keyPoints = {Key(0, 0, 0), Key(10, 0, -3), Key(20, 0, std::nanf(""))};
  Start();
  for (float t = 0.1f; t < 3; t += 0.1f) {
    camera.UpdateCamera(view, t);
    ASSERT_TRUE(std::isfinite(camera.Position().x)) << t;
  }
  // Key points removed while walking: the walk starts over instead of reading past them.
  camera.keyPoints = {Key(0, 0, 1), Key(10, 0, 1), Key(20, 0, 1)};
  Start();
  Walk(camera, view, 2);
  camera.keyPoints.resize(2);
  const std::vector<Leg> legs = Walk(camera, view, 3);
  EXPECT_EQ(legs.size(), 3u);
}

}  // namespace
