// Broken X files: every one gives a clear error with the media code, and nothing crashes.
#include <gtest/gtest.h>

#include <string>

#include "platform/mesh/mesh_fixtures.h"

namespace gw::mesh::test {
namespace {

// One malformed input, the case name used in the failure trace, and the fragment its error must
// contain.
struct BadCase {
  const char* name;
  std::string file;
  // Matched as a substring, so the real message may say more around it.
  const char* message;  // expected part of the error message
};

// A valid 17-byte text header with 32-bit floats, so a case built on it can only fail in its body.
const std::string kTxt = "xof 0302txt 0032\n";

// Each case is built to fail on one fault only. For "overflowing frame", the frame scale of 1e30
// times the vertex x of 1e30 gives 1e60, which is beyond the float maximum of about 3.4e38.
TEST(MeshErrors, TextAndHeaderFaultsAreNamed) {
  // For "face index", kTxt takes bytes 0 to 16. The offending index 3 in "0,1,3" lands at byte 60,
  // so the reported position is a zero-based offset into the whole file, header included.
  const BadCase cases[] = {
      {"empty", "", "too short"},
      {"short header", "xof 0302txt", "too short"},
      {"signature", "xif 0302txt 0032 Mesh { }", "not an X file"},
      {"version", "xof 0304txt 0032 Mesh { }", "version"},
      {"format", "xof 0302zip 0032 Mesh { }", "format"},
      {"float size", "xof 0302txt 0016 Mesh { }", "float size"},
      {"no mesh", kTxt + "Header { 1; 0; 1; }", "no mesh"},
      {"no faces", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0;; }", "no faces"},
      {"count beyond data", kTxt + "Mesh { 5; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
       "expected vertex coordinate"},
      {"face index", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }",
       "face index out of range at byte 60"},
      {"two corners", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }", "fewer than three"},
      {"vertex limit", kTxt + "Mesh { 65536; 0;0;0;; }", "65535"},
      {"float face count", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1.5; }", "expected face count"},
      {"open end", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;", "end of file"},
      {"stray data", kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; 7 }", "unexpected data"},
      {"top-level number", kTxt + "42", "unexpected token"},
      {"bad character", kTxt + "Mesh { 3; @ }", "unexpected character"},
      {"string", kTxt + "Material { \"abc }", "unterminated string"},
      {"guid", kTxt + "Mesh { <1234-zz> }", "malformed GUID"},
      {"huge integer", kTxt + "Mesh { 99999999999999999999; }", "out of range"},
      {"huge float", kTxt + "Mesh { 1; 1e999;0;0;; }", "out of range"},
      {"normals faces",
       kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; } }",
       "different face count"},
      {"normal index",
       kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
              "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }",
       "normal index out of range"},
      {"normal face size",
       kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
              "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }",
       "differs in size"},
      {"uv count",
       kTxt + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
       "differs from the vertex count"},
      {"overflowing frame",
       kTxt + "Frame { FrameTransformMatrix { 1e30,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
              "Mesh { 3; 0;0;0;, 1e30;0;0;, 0;1;0;; 1; 3;0,1,2;; } }",
       "outside the float range"},
  };
  // Every case must report kE_MediaNotFound. LoadError also checks that the output mesh keeps its
  // sentinel vertex count.
  for (const BadCase& c : cases) {
    // Tags any failed expectation with the case name, since all cases share these lines.
    SCOPED_TRACE(c.name);
    const Error e = LoadError(Bytes(c.file));
    EXPECT_EQ(e.code, kE_MediaNotFound);
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
  }
}

TEST(MeshErrors, LimitsAreEnforced) {
  std::string deep = kTxt;
  // Opens 65 Frames without closing them. The depth error must win over the end-of-file error that
  // would otherwise follow.
  for (int i = 0; i < 65; ++i) deep += "Frame {";
  EXPECT_NE(LoadError(Bytes(deep)).message.find("nested too deeply"), std::string::npos);

  std::string empties = kTxt;
  // 65537 meshes, each with zero vertices and zero faces, so only the mesh count can be at fault.
  for (int i = 0; i < 65537; ++i) empties += "Mesh{0;0;}";
  EXPECT_NE(LoadError(Bytes(empties)).message.find("too many meshes"), std::string::npos);

  const std::vector<uint8_t> cube = Bytes(CubeText(true));
  MeshLimits few;
  few.maxTokens = 100;
  // The same valid cube fails under each lowered limit, and the message names the limit that
  // tripped.
  EXPECT_NE(LoadError(cube, few).message.find("too many tokens"), std::string::npos);
  MeshLimits small;
  small.maxInputBytes = 100;
  EXPECT_NE(LoadError(cube, small).message.find("size limit"), std::string::npos);
  MeshLimits corners;
  corners.maxTriangleCorners = 20;
  // The cube's six quads become twelve triangles, which is 36 corners, over the limit of 20.
  EXPECT_NE(LoadError(cube, corners).message.find("too many faces"), std::string::npos);
  MeshLimits inflated;
  inflated.maxDecompressedBytes = 200;
  // The compressed cube inflates to far more than 200 bytes.
  EXPECT_NE(LoadError(MsZipFile(BodyOf(cube), "tzip"), inflated).message.find("over the limit"),
            std::string::npos);

  MeshData m;
  Error e;
  // The helpers always pass a vertex size of 32. A size of 36 must be refused, and the message
  // must name it.
  EXPECT_FALSE(LoadMesh(cube, 36, &m, &e));
  EXPECT_NE(e.message.find("vertex size 36"), std::string::npos);
}

TEST(MeshErrors, BinaryFaultsAreNamed) {
  BinaryXWriter unknown;
  unknown.Token(99);
  BinaryXWriter longList;
  longList.Object("Mesh").Token(7);  // a float list whose count claims far more than follows
  std::vector<uint8_t> list = longList.File();
  // These bytes follow the float-list token as its count, and nothing after them supplies the
  // claimed floats.
  for (int b : {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}) list.push_back(static_cast<uint8_t>(b));
  BinaryXWriter longName;
  longName.Token(1);
  std::vector<uint8_t> name = longName.File();
  // Appended after a name token as its length, with only one byte of name data after it.
  for (int b : {0x00, 0x00, 0x00, 0x40, 0x4D}) name.push_back(static_cast<uint8_t>(b));
  // The vertex limit holds for the meshes of a file together.
  BinaryXWriter summed;
  // 40000 and 30000 are each under 65535, but together they make 70000, which is over the limit.
  for (uint32_t count : {40000u, 30000u}) {
    summed.Object("Mesh").Integers({count}).Floats(std::vector<double>(3 * size_t{count}, 0.0));
    // One triangle, given as a face count then corner count and indices, then the closing token
    // for that Mesh.
    summed.Integers({1, 3, 0, 1, 2}).Close();
  }
  BinaryXWriter floatsForCount;
  // The vertex count arrives as a float list instead of an integer list.
  floatsForCount.Object("Mesh").Floats({3.0}).Close();

  // Byte 16 is the first byte after the 16-byte header, where token 99 sits.
  EXPECT_NE(LoadError(unknown.File()).message.find("unknown binary token at byte 16"),
            std::string::npos);
  EXPECT_NE(LoadError(list).message.find("list longer than the data left"), std::string::npos);
  EXPECT_NE(LoadError(name).message.find("longer than the data left"), std::string::npos);
  EXPECT_NE(LoadError(summed.File()).message.find("more than 65535 vertices"),
            std::string::npos);
  EXPECT_NE(LoadError(floatsForCount.File()).message.find("expected vertex count"),
            std::string::npos);
}

TEST(MeshErrors, CompressedFaultsAreNamed) {
  const std::vector<uint8_t> good = MsZipFile(BodyOf(Bytes(CubeText(false))), "tzip");
  std::vector<uint8_t> noCk = good;
  // Per MsZipFile's layout, bytes 20 to 23 hold the first block's two 16-bit sizes, so byte 24 is
  // the 'C' of "CK".
  noCk[24] = 'X';
  std::vector<uint8_t> corrupt = good;
  // Scrambles the first 14 bytes of deflate data.
  for (size_t i = 26; i < 40; ++i) corrupt[i] ^= 0x5A;
  std::vector<uint8_t> wrongSize = good;
  // Byte 16 is the low byte of the total-size DWORD.
  wrongSize[16] += 1;
  std::vector<uint8_t> wrongBlock = good;
  // Byte 20 is the low byte of the first block's uncompressed size.
  wrongBlock[20] += 1;
  std::vector<uint8_t> tooBig = good;
  // The top byte of the total-size DWORD makes the claimed size at least 0x7F000000.
  tooBig[19] = 0x7F;

  EXPECT_NE(LoadError(noCk).message.find("\"CK\" signature at byte 24"), std::string::npos);
  const std::string c = LoadError(corrupt).message;
  // Scrambled deflate data can fail in several ways, so any of these three messages is accepted.
  EXPECT_TRUE(c.find("corrupt") != std::string::npos ||
              c.find("differs") != std::string::npos || c.find("truncated") != std::string::npos)
      << c;
  EXPECT_NE(LoadError(wrongSize).message.find("uncompressed size differs"), std::string::npos);
  EXPECT_NE(LoadError(wrongBlock).message.find("block size differs"), std::string::npos);
  EXPECT_NE(LoadError(tooBig).message.find("uncompressed size over the limit"),
            std::string::npos);
}

// Each fixture is loaded from every prefix length from 0 to size-1, in text, binary and both
// compressed forms. The 300-byte blocks give the text zip many block boundaries to cut at.
TEST(MeshErrors, EveryTruncationFailsCleanly) {
  // Each fixture ends with its last closing brace, so every shorter prefix is incomplete.
  const std::vector<uint8_t> files[] = {
      Bytes(CubeText(true)),
      CubeBinary(true).File(),
      MsZipFile(BodyOf(Bytes(CubeText(true))), "tzip", 300),
      MsZipFile(CubeBinary(false).body(), "bzip"),
  };
  for (const std::vector<uint8_t>& file : files) {
    // The full file must load, so any prefix failure can only come from truncation.
    MustLoad(file);  // the whole file is good
    for (size_t n = 0; n < file.size(); ++n) {
      MeshData m;
      Error e;
      // n = 0 gives an empty input.
      const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(n));
      // ASSERT stops at the first prefix that loads instead of reporting thousands of failures.
      ASSERT_FALSE(LoadMesh(prefix, 32, &m, &e)) << "prefix of " << n << " bytes loaded";
      ASSERT_FALSE(e.message.empty());
    }
  }
}

}  // namespace
}  // namespace gw::mesh::test
