// Screen view: placement by mode, projection, border bars, world composition, the
// process-wide screen mapping.
#include <gtest/gtest.h>

#include "params/screen_mapping.h"
#include "slideshow/screen_map.h"
#include "slideshow/screen_view.h"

namespace {

using gw::Vec3;

Vec3 Apply(const gw::Matrix& m, Vec3 p) { return gw::Vec3TransformCoord(p, m); }

void ExpectPoint(Vec3 actual, float x, float y, const char* what) {
  EXPECT_NEAR(actual.x, x, 1e-3) << what;
  EXPECT_NEAR(actual.y, y, 1e-3) << what;
}

struct PlaceCase {
  int mode;
  unsigned W, H;
  float sw, sh;
  float left, top, right, bottom;
};

TEST(Placement, RectanglesByMode) {
  const PlaceCase cases[] = {
      // Fit of 1024 x 768 on 1920 x 1080: 1440 x 1080 at x = 240.
      {gw::kPlaceFit, 1920, 1080, 1024, 768, 240, 0, 1680, 1080},
      // Fill: 1920 x 1440 at y = -180.
      {gw::kPlaceFill, 1920, 1080, 1024, 768, 0, -180, 1920, 1260},
      {gw::kPlaceStretch, 1920, 1080, 1024, 768, 0, 0, 1920, 1080},
      {gw::kPlaceTexture, 1920, 1080, 1024, 768, 0, 0, 1920, 1080},
      {7, 800, 600, 100, 400, 0, 0, 800, 600},  // unknown modes stretch
      // A tall picture: fit leaves bars left and right, fill overflows above and below.
      {gw::kPlaceFit, 800, 600, 300, 600, 250, 0, 550, 600},
      {gw::kPlaceFill, 800, 600, 300, 600, 0, -500, 800, 1100},
      // A wide picture: fit letterboxes, fill overflows left and right.
      {gw::kPlaceFit, 800, 600, 1600, 400, 0, 200, 800, 400},
      {gw::kPlaceFill, 800, 600, 1600, 400, -800, 0, 1600, 600},
      // Same aspect: all modes cover the target exactly.
      {gw::kPlaceFit, 800, 600, 400, 300, 0, 0, 800, 600},
      {gw::kPlaceFill, 800, 600, 400, 300, 0, 0, 800, 600},
  };
  for (const PlaceCase& c : cases) {
    gw::ScreenView view;
    view.SetupView(c.W, c.H, c.sw, c.sh, c.sw, c.sh, c.mode, false);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.sw << "x" << c.sh
                                    << " on " << c.W << "x" << c.H);
    EXPECT_FLOAT_EQ(view.Placed().left, c.left);
    EXPECT_FLOAT_EQ(view.Placed().top, c.top);
    EXPECT_FLOAT_EQ(view.Placed().right, c.right);
    EXPECT_FLOAT_EQ(view.Placed().bottom, c.bottom);
    // The placement matrix takes the source corners onto the placed rectangle.
    ExpectPoint(Apply(view.Placement(), {0, 0, 0}), c.left, c.top, "top-left");
    ExpectPoint(Apply(view.Placement(), {c.sw, c.sh, 0}), c.right, c.bottom, "bottom-right");
  }
}

TEST(Placement, ProjectionIsInTargetPixelsWithYDown) {
  gw::ScreenView view;
  view.SetupView(1920, 1080, 1024, 768, 1024, 768, gw::kPlaceFit, false);
  ExpectPoint(Apply(view.Projection(), {0, 0, 0}), -1, 1, "top-left pixel");
  ExpectPoint(Apply(view.Projection(), {1920, 1080, 0}), 1, -1, "bottom-right pixel");
  const Vec3 z = Apply(view.Projection(), {0, 0, 4999});
  EXPECT_GT(z.z, 0.99f);
  EXPECT_LE(z.z, 1.0f);
}

// True when target pixel (x, y) lies in a border bar, drawn as the renderer draws them.
bool CoveredByBorder(const gw::ScreenView& view, float x, float y) {
  for (const auto& quad : view.BorderQuads()) {
    // Strip order: (x0, y1), (x0, y0), (x1, y1), (x1, y0).
    const Vec3 a = Apply(view.Placement(), {quad[1].x, quad[1].y, 0});
    const Vec3 b = Apply(view.Placement(), {quad[2].x, quad[2].y, 0});
    if (x >= a.x && x <= b.x && y >= a.y && y <= b.y) return true;
  }
  return false;
}

struct BorderCase {
  int mode;
  unsigned W, H;
  float sw, sh;
};

TEST(Placement, BorderBarsCoverEverythingThePictureLeavesFree) {
  const BorderCase cases[] = {
      {gw::kPlaceFit, 1920, 1080, 1024, 768},
      {gw::kPlaceFit, 800, 600, 300, 600},
      // So wide that 1000 source units of bar would not reach the target's edge.
      {gw::kPlaceFit, 1920, 1080, 8192, 1024},
      {gw::kPlaceFit, 1080, 1920, 64, 8192},
      {gw::kPlaceFill, 1920, 1080, 1024, 768},
  };
  for (const BorderCase& c : cases) {
    gw::ScreenView view;
    view.SetupView(c.W, c.H, c.sw, c.sh, c.sw, c.sh, c.mode, false);
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " on " << c.W << "x" << c.H);
    const gw::PlacedRect& r = view.Placed();
    int free = 0;
    for (float y = 0.5f; y < c.H; y += c.H / 37.0f) {
      for (float x = 0.5f; x < c.W; x += c.W / 41.0f) {
        const bool inside = x > r.left && x < r.right && y > r.top && y < r.bottom;
        if (inside) {
          EXPECT_FALSE(CoveredByBorder(view, x, y)) << x << "," << y;
        } else {
          ++free;
          EXPECT_TRUE(CoveredByBorder(view, x, y)) << x << "," << y;
        }
      }
    }
    if (c.mode == gw::kPlaceFit) {
      EXPECT_GT(free, 0);
    }
    for (const auto& quad : view.BorderQuads()) {
      EXPECT_EQ(quad[1].u, 0.0f);
      EXPECT_EQ(quad[2].u, 1.0f);
      EXPECT_EQ(quad[2].v, 1.0f);
    }
  }
  // The bars are at least 1000 source units deep.
  gw::ScreenView view;
  view.SetupView(1920, 1080, 1024, 768, 1024, 768, gw::kPlaceFit, false);
  EXPECT_EQ(view.BorderQuads()[0][1].x, -1000.0f);
  EXPECT_EQ(view.BorderQuads()[3][0].y, 768.0f + 1000.0f);
}

TEST(Placement, WorldCompositionByCameraAndTextureMode) {
  gw::ScreenView view;
  view.SetupView(800, 600, 400, 300, 800, 600, gw::kPlaceStretch, false);
  const gw::Matrix world = gw::MatrixTranslation(10, 20, 0);

  // Camera inactive: world x still (identity), no depth offset.
  view.SetCameraTransform(false, {100, 100, 0});
  view.SetDepthOffsetForDepth(50);
  ExpectPoint(Apply(view.ComposeWorld(world), {0, 0, 0}), 10, 20, "still");

  // Camera active at (300, 250): source centre (200, 150) shows it.
  view.SetCameraTransform(true, {300, 250, 0});
  EXPECT_EQ(view.CameraOffset(), (Vec3{400 - 300, 300 - 250, 0}));
  view.SetDepthOffsetForDepth(100);
  ExpectPoint(Apply(view.ComposeWorld(gw::Matrix{}), {300, 250, 0}), 200, 150, "camera");
  // Depth 50: f = 1, shifted by the camera offset; depth 200: f = -0.5.
  view.SetDepthOffsetForDepth(50);
  ExpectPoint(Apply(view.ComposeWorld(gw::Matrix{}), {300, 250, 0}), 300, 200, "depth 50");
  view.SetDepthOffsetForDepth(200);
  ExpectPoint(Apply(view.ComposeWorld(gw::Matrix{}), {300, 250, 0}), 150, 125, "depth 200");
  view.SetDepthOffsetForDepth(0);
  ExpectPoint(Apply(view.ComposeWorld(gw::Matrix{}), {300, 250, 0}), 200, 150, "depth 0");

  // Texture mode: the object's world as is, camera or not.
  view.SetupView(800, 600, 800, 600, 800, 600, gw::kPlaceTexture, true);
  view.SetCameraTransform(true, {300, 250, 0});
  EXPECT_EQ(view.ComposeWorld(world), world);
  EXPECT_TRUE(view.InTexture());
  ExpectPoint(Apply(view.Placement(), {800, 600, 0}), 800, 600, "texture mode stretches");
}

TEST(Placement, DegenerateSourcesAndTargetsStayFinite) {
  gw::ScreenView view;
  view.SetupView(1920, 1080, 0, 0, 0, 0, gw::kPlaceFit, false);
  EXPECT_EQ(view.SourceWidth(), 1920.0f);
  EXPECT_TRUE(std::isfinite(view.Placement().m[0][0]));
  view.SetupView(0, 0, 1024, 768, 1024, 768, gw::kPlaceFill, false);
  for (const auto& row : view.Placement().m)
    for (float v : row) EXPECT_TRUE(std::isfinite(v));
  const gw::Vec2 p = view.TargetToPicture({5, 5});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

void ExpectRect(const auto& actual, float x, float y, float width, float height, const char* what) {
  EXPECT_NEAR(actual.x, x, 1e-2) << what;
  EXPECT_NEAR(actual.y, y, 1e-2) << what;
  EXPECT_NEAR(actual.width, width, 1e-2) << what;
  EXPECT_NEAR(actual.height, height, 1e-2) << what;
}

TEST(Placement, RectanglesConvertBetweenPictureAndTargetPixels) {
  gw::ScreenView view;
  // 1024 x 768 fitted into 1920 x 1080: scale 1.40625, 240 pixels free on either side.
  view.SetupView(1920, 1080, 1024, 768, 1024, 768, gw::kPlaceFit, false);
  EXPECT_EQ(view.PictureBounds(), (gw::PictureRect{0, 0, 1024, 768}));
  EXPECT_EQ(view.TargetBounds(), (gw::TargetRect{0, 0, 1920, 1080}));
  ExpectRect(view.ToTarget(view.PictureBounds()), 240, 0, 1440, 1080, "whole picture");
  ExpectRect(view.ToTarget(gw::PictureRect{100, 50, 200, 100}), 380.625f, 70.3125f, 281.25f,
             140.625f, "part of the picture");
  ExpectRect(view.ToPicture(gw::TargetRect{380.625f, 70.3125f, 281.25f, 140.625f}), 100, 50, 200,
             100, "and back");
  // Through the camera: the target centre shows the camera position.
  view.SetCameraTransform(true, {100, 200, 0});
  ExpectRect(view.ToTarget(gw::PictureRect{100, 200, 0, 0}), 960, 540, 0, 0, "camera");
  ExpectRect(view.ToPicture(view.ToTarget(gw::PictureRect{10, 20, 30, 40})), 10, 20, 30, 40,
             "camera round trip");
}

class ScreenMappingTest : public testing::Test {
 protected:
  void TearDown() override {
    gw::SetScreenMapping(nullptr);
    gw::SetCurrentScreenView(nullptr);
  }
};

TEST_F(ScreenMappingTest, MapsBackBufferPixelsToThePicture) {
  gw::ScreenView view;
  view.SetupView(1920, 1080, 1024, 768, 1024, 768, gw::kPlaceFit, false);
  gw::UpdateScreenMapping(view, 1920, 1080);
  const gw::ScreenMap& map = gw::ProcessScreenMap();
  EXPECT_EQ(map.ratioX, 1.0f);
  EXPECT_EQ(map.pictureRect.left, 240.0f);
  EXPECT_EQ(map.pictureWidth, 1024.0f);
  EXPECT_EQ(map.screenHeight, 1080u);

  const gw::ScreenMapping& installed = gw::CurrentScreenMapping();
  gw::Vec2 p = installed.TargetToPicture({240, 0});
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  p = installed.TargetToPicture({1680, 1080});
  EXPECT_NEAR(p.x, 1024, 1e-2);
  EXPECT_NEAR(p.y, 768, 1e-2);

  // A moving camera is followed: the target centre shows the camera position.
  view.SetCameraTransform(true, {100, 200, 0});
  p = installed.TargetToPicture({960, 540});
  EXPECT_NEAR(p.x, 100, 1e-2);
  EXPECT_NEAR(p.y, 200, 1e-2);

  // A pushed target half the back-buffer size: back-buffer pixels are scaled first.
  view.SetCameraTransform(false, {});
  view.SetupView(960, 540, 1024, 768, 1024, 768, gw::kPlaceFit, false);
  gw::UpdateScreenMapping(view, 1920, 1080);
  EXPECT_EQ(gw::ProcessScreenMap().ratioX, 2.0f);
  EXPECT_EQ(gw::ProcessScreenMap().pictureRect.left, 240.0f);
  p = installed.TargetToPicture({1680, 1080});
  EXPECT_NEAR(p.x, 1024, 1e-2);
}

TEST_F(ScreenMappingTest, ADestroyedViewLeavesTheMappingAndTheCurrentPointer) {
  {
    gw::ScreenView view;
    view.SetupView(800, 600, 400, 300, 400, 300, gw::kPlaceStretch, false);
    gw::SetCurrentScreenView(&view);
    gw::UpdateScreenMapping(view, 800, 600);
    EXPECT_EQ(gw::CurrentScreenView(), &view);
    EXPECT_NEAR(gw::CurrentScreenMapping().TargetToPicture({800, 600}).x, 400, 1e-3);
  }
  EXPECT_EQ(gw::CurrentScreenView(), nullptr);
  // Only the ratio remains.
  EXPECT_EQ(gw::CurrentScreenMapping().TargetToPicture({800, 600}).x, 800.0f);
}

}  // namespace
