// Normals and bounding spheres of the vertex record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/mesh/mesh_geometry.h"

namespace gw::mesh {
namespace {

std::vector<MeshVertex> At(std::initializer_list<Vec3> positions) {
  std::vector<MeshVertex> v;
  for (Vec3 p : positions) v.push_back(MeshVertex{p, {}, 0, 0});
  return v;
}

TEST(MeshGeometry, ClockwiseQuadSeenFromMinusZFacesTheViewer) {
  // Looking from z = -10 towards +z (x right, y up): 0 bottom left, 1 top left, 2 top
  // right, 3 bottom right is clockwise on screen, a front face; its normal must point
  // back at the viewer.
  std::vector<MeshVertex> v = At({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  const std::vector<uint16_t> quad = {0, 1, 2, 0, 2, 3};
  ComputeNormals(v, quad);
  const Vec3 toViewer = Vec3{0.5f, 0.5f, -10} - v[0].position;
  for (const MeshVertex& x : v) {
    EXPECT_EQ(x.normal, (Vec3{0, 0, -1}));
    EXPECT_GT(Vec3Dot(x.normal, toViewer), 0.0f);
  }
  // Wound the other way it faces away.
  const std::vector<uint16_t> back = {0, 2, 1, 0, 3, 2};
  ComputeNormals(v, back);
  EXPECT_EQ(v[1].normal, (Vec3{0, 0, 1}));
}

TEST(MeshGeometry, FaceNormalsCountOncePerTriangleRegardlessOfArea) {
  // Vertex 0 is shared by a huge triangle facing -z and a tiny one facing -x: equal votes.
  std::vector<MeshVertex> v =
      At({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {0, 0, 0.01f}, {0, 0.01f, 0}});
  ComputeNormals(v, std::vector<uint16_t>{0, 1, 2, 0, 3, 4});
  const float h = std::sqrt(0.5f);
  EXPECT_NEAR(v[0].normal.x, -h, 1e-5f);
  EXPECT_NEAR(v[0].normal.z, -h, 1e-5f);
  EXPECT_NEAR(v[0].normal.y, 0, 1e-6f);
}

TEST(MeshGeometry, DegenerateAndUnusedVerticesGetZeroNormals) {
  std::vector<MeshVertex> v = At({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}});
  v[3].normal = {1, 0, 0};
  ComputeNormals(v, std::vector<uint16_t>{0, 1, 2});
  for (const MeshVertex& x : v) EXPECT_EQ(x.normal, (Vec3{0, 0, 0}));
}

TEST(MeshGeometry, BoundingSphereIsCentredOnTheAverage) {
  // The average (2.75, 0.25, 0), not the box centre (5, 0.5, 0); the radius reaches the
  // farthest point (10, 0, 0).
  const std::vector<MeshVertex> v = At({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}});
  Vec3 c;
  float r = -1;
  ComputeBoundingSphere(v, &c, &r);
  EXPECT_FLOAT_EQ(c.x, 2.75f);
  EXPECT_FLOAT_EQ(c.y, 0.25f);
  EXPECT_FLOAT_EQ(r, std::sqrt(7.25f * 7.25f + 0.25f * 0.25f));
  ComputeBoundingSphere({}, &c, &r);
  EXPECT_EQ(c, (Vec3{0, 0, 0}));
  EXPECT_EQ(r, 0.0f);
}

}  // namespace
}  // namespace gw::mesh
