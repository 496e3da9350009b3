// Loading whole X files: text, binary and compressed forms, frames, merging, polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/mesh/mesh_fixtures.h"

namespace gw::mesh::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A minimal mesh wrapped in text; `extra` goes inside the mesh after its faces.
std::string Quad(const std::string& name, float x0, const std::string& extra = {}) {
  const std::string x = std::to_string(x0), x1 = std::to_string(x0 + 1);
  return "Mesh " + name + " { 4; " + x + ";0;0;, " + x + ";1;0;, " + x1 + ";1;0;, " + x1 +
         ";0;0;; 1; 4;0,1,2,3;; " + extra + "}\n";
}

TEST(LoadMesh, TextCubeSharesCornersAndSumsUnitFaceNormals) {
  const MeshData m = MustLoad(Bytes(CubeText(false)));
  EXPECT_EQ(m.vertexCount, 8u);
  EXPECT_EQ(m.faceCount, 12u);
  ASSERT_EQ(m.vertices.size(), 8u);
  ASSERT_EQ(m.indices.size(), 36u);
  // Quads fan from their first corner: the front face 0,1,2,3 gives (0,1,2) and (0,2,3).
  EXPECT_EQ(std::vector<uint16_t>(m.indices.begin(), m.indices.begin() + 6),
            (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  // Corner 0 lies in both front triangles, one left and one bottom triangle: every
  // triangle's unit normal counts once.
  const float s6 = std::sqrt(6.0f);
  ExpectNear(m.vertices[0].normal, {-1 / s6, -1 / s6, -2 / s6});
  for (const MeshVertex& v : m.vertices) {
    EXPECT_NEAR(Vec3Length(v.normal), 1.0f, 1e-5f);
    EXPECT_GT(Vec3Dot(v.normal, v.position), 0.0f) << "normals point out of the cube";
  }
  EXPECT_EQ(m.vertices[5].u, 0.25f);
  EXPECT_EQ(m.vertices[5].v, 0.0f);
  ExpectNear(m.centre, {0, 0, 0});
  EXPECT_NEAR(m.radius, std::sqrt(3.0f), 1e-5f);
}

TEST(LoadMesh, NormalsObjectSplitsCornersIntoFlatFaces) {
  const MeshData m = MustLoad(Bytes(CubeText(true)));
  EXPECT_EQ(m.vertexCount, 24u);
  EXPECT_EQ(m.faceCount, 12u);
  for (uint32_t f = 0; f < m.faceCount; ++f) {
    const MeshVertex& a = m.vertices[m.indices[3 * f]];
    const MeshVertex& b = m.vertices[m.indices[3 * f + 1]];
    const MeshVertex& c = m.vertices[m.indices[3 * f + 2]];
    // Every vertex of a face carries that face's own outward axis.
    const Vec3 n = Vec3Normalize(Vec3Cross(b.position - a.position, c.position - a.position));
    for (const MeshVertex* v : {&a, &b, &c}) ExpectNear(v->normal, n);
    EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f, 1e-6f);
    EXPECT_GT(Vec3Dot(n, a.position), 0.0f);
  }
  // A split corner keeps its texture coordinates.
  for (const MeshVertex& v : m.vertices) {
    if (v.position == Vec3{-1, 1, 1}) {
      EXPECT_EQ(v.u, 0.25f);
      EXPECT_EQ(v.v, 0.0f);
    }
  }
  EXPECT_NEAR(m.radius, std::sqrt(3.0f), 1e-5f);
}

TEST(LoadMesh, BinaryFormsGiveTheTextMesh) {
  for (bool normals : {false, true}) {
    SCOPED_TRACE(normals ? "with normals" : "without normals");
    const MeshData text = MustLoad(Bytes(CubeText(normals)));
    ExpectSameMesh(MustLoad(CubeBinary(normals).File()), text);
    ExpectSameMesh(MustLoad(CubeBinary(normals, /*doubles=*/true).File()), text);
  }
}

TEST(LoadMesh, BinaryNumbersMaySplitAcrossListsAndSingleIntegers) {
  // A quad whose counts come as single integer tokens and whose coordinates and indices are
  // cut into several lists.
  BinaryXWriter w;
  w.Object("Mesh").Integer(4).Floats({0, 0, 0, 0, 1}).Floats({0, 1, 1, 0, 1, 0, 0});
  w.Integer(1).Integers({4, 0}).Integers({}).Integers({1, 2, 3}).Semicolon().Close();
  const MeshData m = MustLoad(w.File());
  const MeshData t = MustLoad(Bytes("xof 0303txt 0032 " + Quad("Q", 0)));
  ExpectSameMesh(m, t);
}

TEST(LoadMesh, CompressedFormsGiveTheUncompressedMesh) {
  const std::vector<uint8_t> text = Bytes(CubeText(true));
  const MeshData expected = MustLoad(text);
  ExpectSameMesh(MustLoad(MsZipFile(BodyOf(text), "tzip")), expected);
  ExpectSameMesh(MustLoad(MsZipFile(CubeBinary(true).body(), "bzip")), expected);
  ExpectSameMesh(MustLoad(MsZipFile(CubeBinary(true, true).body(), "bzip", 32768, "0064")),
                 expected);
  // Small blocks: every block leans on the ones before it for its back references.
  ExpectSameMesh(MustLoad(MsZipFile(BodyOf(text), "tzip", 100)), expected);
}

TEST(LoadMesh, FrameTransformsAccumulateInnermostFirst) {
  // Inner frame: translate by (1, 0, 0); outer frame: scale by 2. The corner at the origin
  // ends at (2, 0, 0); the reverse order would put it at (1, 0, 0). The outer transform
  // stands after its child to show that order in the file does not matter.
  const std::string file =
      "xof 0302txt 0032\n"
      "Frame Outer {\n"
      " Frame Inner {\n"
      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }\n" +
      Quad("InFrame", 0) +
      " }\n"
      " FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }\n"
      "}\n" +
      Quad("AtTop", 10);
  const MeshData m = MustLoad(Bytes(file));
  ASSERT_EQ(m.vertexCount, 8u);
  ExpectNear(m.vertices[0].position, {2, 0, 0});
  ExpectNear(m.vertices[2].position, {4, 2, 0});
  ExpectNear(m.vertices[4].position, {10, 0, 0});  // the top-level mesh is not transformed
}

TEST(LoadMesh, MeshesMergeWithOffsetIndices) {
  const std::string file = "xof 0302txt 0032\n" + Quad("A", 0) + Quad("B", 5) + Quad("C", 10);
  const MeshData m = MustLoad(Bytes(file));
  EXPECT_EQ(m.vertexCount, 12u);
  EXPECT_EQ(m.faceCount, 6u);
  EXPECT_EQ(std::vector<uint16_t>(m.indices.begin() + 6, m.indices.begin() + 12),
            (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
  ExpectNear(m.vertices[8].position, {10, 0, 0});
  ExpectNear(m.centre, {5.5f, 0.5f, 0});
}

TEST(LoadMesh, PolygonsFanAndUnusedVerticesAreDropped) {
  // A pentagon (fanned into three triangles) and a far vertex no face uses: it neither
  // counts nor widens the bounding sphere.
  const std::string file =
      "xof 0302txt 0032\n"
      "Mesh { 6; 0;0;0;, 0;2;0;, 1;3;0;, 2;2;0;, 1000;1000;1000;, 2;0;0;;\n"
      " 1; 5; 0,1,2,3,5;; }";
  const MeshData m = MustLoad(Bytes(file));
  EXPECT_EQ(m.vertexCount, 5u);
  EXPECT_EQ(m.faceCount, 3u);
  EXPECT_EQ(m.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
  ExpectNear(m.vertices[4].position, {2, 0, 0});
  EXPECT_LT(m.radius, 3.0f);
}

TEST(LoadMesh, TextTolerance) {
  // Names with '-' and '.', references, unknown objects with nested ones, GUIDs after the
  // brace, missing separators, exponents and signs all read.
  const std::string file =
      "xof 0302txt 0064\n"
      "AnimTicksPerSecond { 4800; }\n"
      "Frame Root-Frame.001 { <12345678-1234-1234-1234-123456789abc>\n"
      " AnimationSet Idle { Animation { { Mesh.1 } AnimationKey { 0; 1; 0; 4; 1,0,0,0;;; } } }\n"
      " Mesh Mesh.1 { 3 +0.0 -0.0 0 0 1e0 0 .1e1 1.0e+0 0 1 3 0 1 2 }\n"
      "}\n";
  const MeshData m = MustLoad(Bytes(file));
  EXPECT_EQ(m.vertexCount, 3u);
  ExpectNear(m.vertices[2].position, {1, 1, 0});
}

TEST(LoadMesh, SixteenBitIndexLimitIsExact) {
  // 65535 vertices fit; one more is refused with a clear reason.
  for (uint32_t count : {65535u, 65536u}) {
    BinaryXWriter w;
    w.Object("Mesh").Integers({count});
    std::vector<double> xyz(3 * size_t{count});
    for (uint32_t i = 0; i < count; ++i) xyz[3 * i] = i;
    w.Floats(xyz).Integers({1, 3, 0, 1, count - 1}).Close();
    MeshData m;
    Error e;
    const bool ok = LoadMesh(w.File(), 32, &m, &e);
    if (count == 65535) {
      ASSERT_TRUE(ok) << e.message;
      EXPECT_EQ(m.vertexCount, 3u);  // only the used ones stay
      EXPECT_EQ(m.indices[2], 2);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(e.message.find("65535"), std::string::npos) << e.message;
    }
  }
}

}  // namespace
}  // namespace gw::mesh::test
