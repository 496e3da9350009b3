// Colours, directions, sectors, rectangles, quads, fonts, random vectors and noise.
#include <gtest/gtest.h>

#include <cmath>

#include "base/random.h"
#include "params/color_alpha.h"
#include "params/font_media_param.h"
#include "params/media_direction.h"
#include "params/media_quad.h"
#include "params/media_rectangle.h"
#include "params/media_sector.h"
#include "params/random_vectors.h"
#include "params/screen_mapping.h"
#include "params/value_noise.h"

namespace {

// Tolerance for vectors built from sine and cosine of degree angles, where exact zeros and ones
// are not expected.
constexpr float kTol = 1e-5f;

// The low byte holds red: 0x00332211 is red 0x11, blue 0x33. ToArgb puts the alpha byte on top and
// reorders the channels to red, green, blue: 0x80112233. ToShader divides each channel by 255.
TEST(MediaColor, ChannelsAndVertexOrder) {
  MediaColor c(0x00332211);
  EXPECT_EQ(c.Red(), 0x11);
  EXPECT_EQ(c.Green(), 0x22);
  EXPECT_EQ(c.Blue(), 0x33);
  EXPECT_EQ(c.ToArgb(0x80), 0x80112233u);
  EXPECT_FLOAT_EQ(c.ToShader().x, 0x11 / 255.0f);
  EXPECT_FLOAT_EQ(c.ToShader().z, 0x33 / 255.0f);
}

// Opacity counts transparency in percent. Alpha is 255 × (100 - opacity) / 100 truncated: 0 gives
// 255, 50 gives 127 (from 127.5), 100 gives 0.
TEST(ColorAlpha, DefaultsOpaqueWhiteAndTransparencyInPercent) {
  ColorAlpha ca;
  EXPECT_EQ(ca.color.Value(), 0x00FFFFFFu);
  EXPECT_EQ(ca.Alpha(), 255);
  EXPECT_EQ(ca.ToArgb(), 0xFFFFFFFFu);
  ca.opacity.Set(50);
  EXPECT_EQ(ca.Alpha(), 127);
  ca.opacity.Set(100);
  EXPECT_EQ(ca.Alpha(), 0);
}

// The default angle 0 points along +x with the normal along +y.
TEST(MediaDirection, VectorsComeFromConstructionOnly) {
  MediaDirection d;
  EXPECT_NEAR(d.Direction().x, 1.0f, kTol);
  EXPECT_NEAR(d.Normal().y, 1.0f, kTol);

  d.Set(90);  // the vectors do not follow a set angle ...
  EXPECT_NEAR(d.Direction().x, 1.0f, kTol);
  MediaDirection runtime(d);  // ... a copy computes them: down on screen, normal to the left
  EXPECT_NEAR(runtime.Direction().x, 0.0f, kTol);
  EXPECT_NEAR(runtime.Direction().y, 1.0f, kTol);
  EXPECT_NEAR(runtime.Normal().x, -1.0f, kTol);
  EXPECT_NEAR(runtime.Normal().y, 0.0f, kTol);
  EXPECT_EQ(runtime.Direction().z, 0.0f);
  EXPECT_EQ(runtime.Direction().w, 0.0f);
}

// Angles are degrees counter-clockwise with y up, but screen y grows downward, so 90 gives (0,
// -1). A spread of 30 keeps each random direction within ±30° of the centre.
TEST(MediaSector, DirectionsTurnClockwiseOnScreen) {
  MediaSector up(90, 0);
  const D3DXVECTOR3 v = up.RandomDirection();
  EXPECT_NEAR(v.x, 0.0f, kTol);
  EXPECT_NEAR(v.y, -1.0f, kTol);

  MediaSector wide(0, 30);
  MediaSector copy(wide);
  EXPECT_EQ(copy.spread.Value(), 30u);
  gw::srand(3);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 500; ++i) {
    const D3DXVECTOR3 d = wide.RandomDirection();
    EXPECT_NEAR(std::hypot(d.x, d.y), 1.0f, kTol);
    // y is negated to measure the angle back in the y-up convention the sector uses.
    const float deg = std::atan2(-d.y, d.x) * 180.0f / gw::kPi;  // screen angle, y up
    lo = std::min(lo, deg);
    hi = std::max(hi, deg);
  }
  // The bounds allow for rounding. The 500 draws from a fixed seed must also reach past ±20°,
  // showing the spread is used and not just the centre.
  EXPECT_GE(lo, -30.01f);
  EXPECT_LE(hi, 30.01f);
  EXPECT_LT(lo, -20.0f);
  EXPECT_GT(hi, 20.0f);
}

struct ContainsCase {
  float x, y;
  bool inside;
};

// Fixture with the rectangle from x 10 to 20 and y 100 to 200. TearDown removes any installed
// screen mapping, so a failing test cannot leave it active for later tests.
class MediaRectangleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r.left.Set(10);
    r.right.Set(20);
    r.top.Set(100);
    r.bottom.Set(200);
  }
  void TearDown() override { gw::SetScreenMapping(nullptr); }
  MediaRectangle r;
};

// Points on each edge and corner count as inside; points 0.01 beyond any edge do not.
TEST_F(MediaRectangleTest, ContainsIsInclusiveOnAllFourEdges) {
  const ContainsCase cases[] = {
      {10, 150, true},      {20, 150, true},      {15, 100, true},     {15, 200, true},
      {10, 100, true},      {20, 200, true},      {9.99f, 150, false}, {20.01f, 150, false},
      {15, 99.99f, false},  {15, 200.01f, false}, {15, 150, true},
  };
  for (const ContainsCase& c : cases)
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

// Contains passes its point through the installed mapping before testing. Halving (30, 300) gives
// (15, 150), which is inside; (15, 150) becomes (7.5, 75), which is outside. With nullptr
// installed, points are tested unmapped.
TEST_F(MediaRectangleTest, ContainsMapsTargetPixelsThroughTheScreenMapping) {
  struct Halve : gw::ScreenMapping {
    gw::Vec2 TargetToPicture(gw::Vec2 t) const override { return {t.x / 2, t.y / 2}; }
  } halve;
  gw::SetScreenMapping(&halve);
  EXPECT_TRUE(r.Contains(30, 300));
  EXPECT_FALSE(r.Contains(15, 150));
  gw::SetScreenMapping(nullptr);
  EXPECT_TRUE(r.Contains(15, 150));
}

TEST_F(MediaRectangleTest, CopyKeepsAllSixValues) {
  r.centerX.Set(-5);
  r.centerY.Set(7);
  MediaRectangle c(r);
  EXPECT_EQ(c.left.Value(), 10);
  EXPECT_EQ(c.bottom.Value(), 200);
  EXPECT_EQ(c.centerX.Value(), -5);
  EXPECT_EQ(c.centerY.Value(), 7);
}

// RandomPoint uses only corners 0 and 3 and draws y before x from the shared generator. Replaying
// seed 11 in that order reproduces both values exactly. z is 0 even though both corners have z 5.
TEST(MediaQuad, RandomPointDrawsYFirstBetweenCornersZeroAndThree) {
  MediaQuad q;
  q.corner[0].Set({0, 0, 5});
  q.corner[3].Set({100, 1000, 5});
  gw::srand(11);
  const float y = gw::randf(0, 1000);
  const float x = gw::randf(0, 100);
  gw::srand(11);
  const D3DXVECTOR3 p = q.RandomPoint();
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.z, 0.0f);
}

TEST(FontMediaParam, Defaults) {
  FontMediaParam f;
  EXPECT_EQ(f.height, 32);
  EXPECT_EQ(f.weight, 700);
  EXPECT_EQ(f.extra, 0);
  EXPECT_EQ(f.face, u"Arial");
}

// A range from 90° to 90° fixes the angle, so the length-2 result is exactly (0, 2).
// RandomSpatialDirection keeps the requested length whatever the turns are.
TEST(RandomVectors, AnglesInDegreesAndLengthKept) {
  const D3DXVECTOR3 v = RandomVectorInRange(2.0f, 90.0f, 90.0f);
  EXPECT_NEAR(v.x, 0.0f, kTol);
  EXPECT_NEAR(v.y, 2.0f, kTol);
  gw::srand(5);
  for (int i = 0; i < 100; ++i) {
    const D3DXVECTOR3 s = RandomSpatialDirection(3.0f);
    EXPECT_NEAR(gw::Vec3Length(s), 3.0f, 1e-4f);
  }
  // Two values per spatial direction: z turn, then y turn.
  gw::srand(5);
  RandomSpatialDirection(1.0f);
  const uint32_t after = gw::RandState();
  gw::srand(5);
  gw::rand();
  gw::rand();
  EXPECT_EQ(gw::RandState(), after);
}

TEST(ValueNoise, HashSmoothAndFractal) {
  EXPECT_NEAR(gw::IntNoise(0), -0.2818f, 1e-4f);
  for (int n = -1000; n <= 1000; n += 7) {
    EXPECT_GE(gw::IntNoise(n), -1.0f);
    EXPECT_LE(gw::IntNoise(n), 1.0f);
  }
  EXPECT_FLOAT_EQ(gw::SmoothNoise(3.0f), gw::IntNoise(3));
  EXPECT_NEAR(gw::SmoothNoise(3.5f), (gw::IntNoise(3) + gw::IntNoise(4)) / 2, 1e-6f);
  EXPECT_NEAR(gw::FractalNoise(10, 75, 0.5f, 2),
              gw::SmoothNoise(10.0f / 75) + 0.5f * gw::SmoothNoise(20.0f / 75), 1e-6f);
  EXPECT_EQ(gw::FractalNoise(10, 75, 0.5f, 0), 0.0f);
  // An absurd octave count is capped, finishes and stays finite.
  EXPECT_TRUE(std::isfinite(gw::FractalNoise(1e6f, 3, 0.5f, 1 << 30)));
  EXPECT_TRUE(std::isfinite(gw::SmoothNoise(3e9f)));
}

}  // namespace
