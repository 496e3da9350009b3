#pragma once
// Vertex layouts. Components are stored in this order, tightly packed, little-endian:
//   position  x, y, z (float32)  — or pre-transformed x, y, z, rhw: x, y in target pixels
//                                  (0, 0 = top-left corner, y down), z depth 0…1, rhw = 1/w
//   normal    x, y, z (float32)
//   diffuse   uint32 0xAARRGGBB
//   texture   u, v (float32) per coordinate set; v = 0 is the top row of every texture
// Vertices without a diffuse colour are drawn as if it were opaque white.
#include <cstdint>

namespace gw::gfx {

struct VertexFormat {
  bool pretransformed = false;
  bool normal = false;
  bool diffuse = false;
  uint8_t texCoordSets = 0;  // 0 … 4

  constexpr uint32_t PositionSize() const { return pretransformed ? 16 : 12; }
  constexpr uint32_t NormalOffset() const { return PositionSize(); }
  constexpr uint32_t DiffuseOffset() const { return NormalOffset() + (normal ? 12 : 0); }
  constexpr uint32_t TexCoordOffset(int set) const {
    return DiffuseOffset() + (diffuse ? 4 : 0) + 8u * static_cast<uint32_t>(set);
  }
  constexpr uint32_t Stride() const { return TexCoordOffset(texCoordSets); }
  friend constexpr bool operator==(const VertexFormat&, const VertexFormat&) = default;
};

// The layouts the drawing code uses.
constexpr VertexFormat kVertexPT{false, false, false, 1};    // position, texture: 20 bytes
constexpr VertexFormat kVertexPT2{false, false, false, 2};   // position, 2 texture sets: 28
constexpr VertexFormat kVertexPCT{false, false, true, 1};    // position, colour, texture: 24
constexpr VertexFormat kVertexPNT{false, true, false, 1};    // position, normal, texture: 32
constexpr VertexFormat kVertexPNCT{false, true, true, 1};    // + colour: 36
constexpr VertexFormat kVertexRhwC{true, false, true, 0};    // pre-transformed, colour: 20
constexpr VertexFormat kVertexRhwCT{true, false, true, 1};   // pre-transformed, colour, texture: 28

static_assert(kVertexPT.Stride() == 20 && kVertexPT2.Stride() == 28 && kVertexPCT.Stride() == 24);
static_assert(kVertexPNT.Stride() == 32 && kVertexPNCT.Stride() == 36);
static_assert(kVertexRhwC.Stride() == 20 && kVertexRhwCT.Stride() == 28);

// Plain vertex records matching the layouts above, for code that fills buffers.
struct VertexPT {
  float x, y, z, u, v;
};
struct VertexPCT {
  float x, y, z;
  uint32_t color;
  float u, v;
};
struct VertexPNT {
  float x, y, z, nx, ny, nz, u, v;
};
struct VertexRhwC {
  float x, y, z, rhw;
  uint32_t color;
};
struct VertexRhwCT {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(VertexPT) == 20 && sizeof(VertexPCT) == 24 && sizeof(VertexPNT) == 32);
static_assert(sizeof(VertexRhwC) == 20 && sizeof(VertexRhwCT) == 28);

enum class PrimitiveType : uint8_t { TriangleList, TriangleStrip, TriangleFan, LineList, LineStrip, PointList };

// Number of vertices (or indices) that `primitiveCount` primitives of `type` use.
constexpr uint32_t VertexCountFor(PrimitiveType type, uint32_t primitiveCount) {
  if (primitiveCount == 0) return 0;
  switch (type) {
    case PrimitiveType::TriangleList: return primitiveCount * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitiveCount + 2;
    case PrimitiveType::LineList: return primitiveCount * 2;
    case PrimitiveType::LineStrip: return primitiveCount + 1;
    case PrimitiveType::PointList: return primitiveCount;
  }
  return 0;
}

}  // namespace gw::gfx
