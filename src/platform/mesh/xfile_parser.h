#pragma once
// The data objects of an X file that make up its geometry: every Mesh with the frame it sits
// in, and the frame tree with each frame's transform. Templates, materials, animations and
// references are skipped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math3d.h"
#include "platform/mesh/xfile_tokenizer.h"

namespace gw::mesh {

struct XParseLimits {
  uint32_t maxVertices = 65535;      // summed over all meshes (16-bit indices)
  uint32_t maxCorners = 3u << 20;    // face corners summed over all meshes
  uint32_t maxFrames = 65536;
  uint32_t maxMeshes = 65536;
  uint32_t maxDepth = 64;            // nesting of braces
};

struct XFrame {
  int parent = -1;  // index in XScene::frames, -1 at the top
  Matrix transform;  // FrameTransformMatrix, relative to the parent
};

struct XMesh {
  int frame = -1;  // the frame the mesh sits in, -1 at the top
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;             // empty, or one per position
  std::vector<uint32_t> faceSizes;   // corners of each polygon (3 or more)
  std::vector<uint32_t> corners;     // position index of every corner, face after face
  std::vector<uint32_t> normalCorners;  // empty, or the normal index of every corner
  uint32_t normalCount = 0;
};

struct XScene {
  std::vector<XFrame> frames;
  std::vector<XMesh> meshes;
};

// Reads the token stream of an X file body (after the header). Throws XFormatError.
XScene ParseXFile(XTokenizer& tokens, const XParseLimits& limits);

}  // namespace gw::mesh
