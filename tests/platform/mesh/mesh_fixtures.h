#pragma once
// Small X files shared by the mesh tests: text literals and their binary twins, and the
// load helpers the tests assert with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mesh/load_mesh.h"
#include "platform/mesh/xfile_writer.h"

namespace gw::mesh::test {

// A cube from -1 to 1 with every face wound clockwise as seen from outside, eight shared
// corners, texture coordinates, a material list and the usual template declarations.
// Without the normals object it keeps 8 vertices; with it every face gets its own corners.
inline std::string CubeText(bool withNormals) {
  std::string s =
      "xof 0302txt 0032\n"
      "// exported cube\n"
      "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n"
      " FLOAT z;\n}\n"
      "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n"
      " array Vector vertices[nVertices];\n DWORD nFaces;\n array MeshFace faces[nFaces];\n"
      " [...]\n}\n"
      "Header { 1; 0; 1; }\n"
      "Material Skin { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
      "  TextureFilename { \"skin.png\"; } }\n"
      "# the cube itself\n"
      "Mesh Cube {\n"
      " 8;\n"
      " -1.0;-1.0;-1.0;, -1.0;1.0;-1.0;, 1.0;1.0;-1.0;, 1.0;-1.0;-1.0;,\n"
      " -1.0;-1.0;1.0;, -1.0;1.0;1.0;, 1.0;1.0;1.0;, 1.0;-1.0;1.0;;\n"
      " 6;\n"
      " 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;\n"
      " MeshMaterialList { 1; 6; 0,0,0,0,0,0;; { Skin } }\n";
  if (withNormals) {
    s +=
        " MeshNormals {\n  6;\n  0.0;0.0;-1.0;, 0.0;0.0;1.0;, -1.0;0.0;0.0;,\n"
        "  1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;-1.0;0.0;;\n"
        "  6;\n  4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;\n }\n";
  }
  s +=
      " MeshTextureCoords {\n  8;\n  0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;,\n"
      "  0.25;1.0;, 0.25;0.0;, 0.75;0.0;, 0.75;1.0;;\n }\n"
      "}";
  return s;
}

// The same cube written as binary tokens (one template kept to be skipped).
inline BinaryXWriter CubeBinary(bool withNormals, bool doubles = false) {
  BinaryXWriter w(doubles);
  w.Token(31).Name("Vector").Open().Guid();
  for (const char* axis : {"x", "y", "z"}) w.Token(42).Name(axis).Semicolon();
  w.Close();
  w.Object("Header").Integers({1, 0, 1}).Close();
  w.Object("Material", "Skin").Floats({1, 1, 1, 1, 8, 0, 0, 0, 0, 0, 0});
  w.Object("TextureFilename").String("skin.png").Close().Close();
  w.Object("Mesh", "Cube").Integers({8});
  w.Floats({-1, -1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1, -1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1});
  w.Integers({6, 4, 0, 1, 2, 3, 4, 7, 6, 5, 4, 4, 4, 5, 1, 0, 4, 3, 2, 6, 7, 4, 1, 5, 6, 2,
              4, 4, 0, 3, 7});
  w.Object("MeshMaterialList").Integers({1, 6, 0, 0, 0, 0, 0, 0});
  w.Open().Name("Skin").Close().Close();
  if (withNormals) {
    w.Object("MeshNormals").Integers({6});
    w.Floats({0, 0, -1, 0, 0, 1, -1, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0});
    w.Integers({6});
    for (uint32_t f = 0; f < 6; ++f) w.Integers({4, f, f, f, f});
    w.Close();
  }
  w.Object("MeshTextureCoords").Integers({8});
  w.Floats({0, 1, 0, 0, 1, 0, 1, 1, 0.25, 1, 0.25, 0, 0.75, 0, 0.75, 1}).Close();
  w.Close();
  return w;
}

inline MeshData MustLoad(const std::vector<uint8_t>& bytes) {
  MeshData mesh;
  Error error;
  EXPECT_TRUE(LoadMesh(bytes, 32, &mesh, &error)) << error.message;
  return mesh;
}

// The error of a load that must fail (empty when it unexpectedly succeeded).
inline Error LoadError(const std::vector<uint8_t>& bytes, const MeshLimits& limits = {}) {
  MeshData mesh;
  mesh.vertexCount = 12345;  // must stay untouched
  Error error;
  const bool ok = LoadMesh(bytes, 32, &mesh, &error, limits);
  EXPECT_FALSE(ok);
  EXPECT_EQ(mesh.vertexCount, 12345u);
  if (ok) return Error{0, ""};
  return error;
}

inline void ExpectSameMesh(const MeshData& a, const MeshData& b) {
  ASSERT_EQ(a.vertexCount, b.vertexCount);
  ASSERT_EQ(a.faceCount, b.faceCount);
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  EXPECT_EQ(a.indices, b.indices);
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    EXPECT_EQ(a.vertices[i].position, b.vertices[i].position) << "vertex " << i;
    EXPECT_EQ(a.vertices[i].normal, b.vertices[i].normal) << "vertex " << i;
    EXPECT_EQ(a.vertices[i].u, b.vertices[i].u) << "vertex " << i;
    EXPECT_EQ(a.vertices[i].v, b.vertices[i].v) << "vertex " << i;
  }
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.radius, b.radius);
}

}  // namespace gw::mesh::test
