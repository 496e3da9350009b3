/*
 * Checks math3d's conventions through points sent with Vec3TransformCoord. Matrices act on row
 * vectors, so the left factor applies first, and positive angles turn axes the left-handed way.
 * MatrixInverse reports a singular input through its flag, and the off-centre orthographic
 * projection maps pixel coordinates to clip space. A Vec4 with w = 0 ignores translation.
 */
#include <gtest/gtest.h>

#include "platform/math/math3d.h"

namespace {

// Each component is compared on its own, within tol.
void ExpectNear(gw::Vec3 a, gw::Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, RowVectorOrderFirstMatrixAppliesFirst) {
  // Translate then rotate 90 degrees about z: (1,0,0) -> (2,0,0) -> (0,2,0).
  const gw::Matrix m = gw::MatrixTranslation(1, 0, 0) * gw::MatrixRotationZ(gw::kPi / 2);
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, m), {0, 2, 0});
  // The other order rotates first: (1,0,0) -> (0,1,0) -> (1,1,0).
  const gw::Matrix n = gw::MatrixRotationZ(gw::kPi / 2) * gw::MatrixTranslation(1, 0, 0);
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, n), {1, 1, 0});
}

TEST(Math, RotationsTurnAxesTheLeftHandedWay) {
  ExpectNear(gw::Vec3TransformCoord({0, 1, 0}, gw::MatrixRotationX(gw::kPi / 2)), {0, 0, 1});
  ExpectNear(gw::Vec3TransformCoord({0, 0, 1}, gw::MatrixRotationY(gw::kPi / 2)), {1, 0, 0});
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, gw::MatrixRotationZ(gw::kPi / 2)), {0, 1, 0});
}

TEST(Math, InverseUndoesAndSingularIsReported) {
  const gw::Matrix m = gw::MatrixScaling(2, 3, 4) * gw::MatrixRotationY(0.7f) *
                       gw::MatrixTranslation(5, -6, 7);
  bool ok = false;
  const gw::Matrix inv = gw::MatrixInverse(m, &ok);
  ASSERT_TRUE(ok);
  // A point sent through m and then inv must come back; 1e-4 allows for rounding through scale,
  // rotation and translation.
  ExpectNear(gw::Vec3TransformCoord(gw::Vec3TransformCoord({1, 2, 3}, m), inv), {1, 2, 3}, 1e-4f);
  // A zero y scale makes the matrix singular.
  gw::MatrixInverse(gw::MatrixScaling(1, 0, 1), &ok);
  EXPECT_FALSE(ok);
}

TEST(Math, OrthoOffCenterMapsPixelsToClipSpace) {
  // Target pixels with y growing downwards: top-left (0,0), bottom-right (800,600).
  const gw::Matrix p = gw::MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1);
  ExpectNear(gw::Vec3TransformCoord({0, 0, 0}, p), {-1, 1, 0});
  ExpectNear(gw::Vec3TransformCoord({800, 600, 1}, p), {1, -1, 1});
  ExpectNear(gw::Vec3TransformCoord({400, 300, 0.5f}, p), {0, 0, 0.5f});
}

TEST(Math, Vec4TransformAndNormalize) {
  const gw::Vec4 r = gw::Vec4Transform({1, 0, 0, 0}, gw::MatrixTranslation(3, 3, 3));
  EXPECT_EQ(r, (gw::Vec4{1, 0, 0, 0}));  // w = 0: no translation
  ExpectNear(gw::Vec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
  // The zero vector normalizes to zero rather than to a division by zero.
  ExpectNear(gw::Vec3Normalize({0, 0, 0}), {0, 0, 0});
}

}  // namespace
