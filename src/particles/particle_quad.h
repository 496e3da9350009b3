#pragma once
// A particle quad: four position-colour-texture vertices (24 bytes each) in the order
//
//     1 ---- 3        vertex 0 left-bottom   (u, v) = (0, 1)
//     |      |        vertex 1 left-top               (0, 0)
//     |      |        vertex 2 right-bottom           (1, 1)
//     0 ---- 2        vertex 3 right-top              (1, 0)      (y grows downwards)
//
// drawn as the triangles 0 1 2 and 2 1 3, and the builders that make one.
#include <cstdint>

#include "platform/gfx/vertex_format.h"
#include "platform/math/math3d.h"

struct ParticleQuad {
  gw::gfx::VertexPCT v[4];

  // Every vertex takes colour `argb` (0xAARRGGBB).
  void SetColor(uint32_t argb) {
    for (auto& vertex : v) vertex.color = argb;
  }
};
static_assert(sizeof(ParticleQuad) == 96);

namespace gw {

// The vertex colour 0xAARRGGBB of a COLORREF (0x00BBGGRR) with an alpha fraction
// `alpha` (0 .. 1). Each channel fraction f becomes 255 when f >= 1, 0 when f <= 0 (and
// for NaN), else trunc(f x 255 + 0.5).
uint32_t ParticleColor(uint32_t colorref, float alpha);
// One channel as above.
uint8_t ChannelByte(float fraction);

// Corners centre +/- (width / 2, height / 2); default texture coordinates; white.
ParticleQuad QuadCentred(const Vec3& centre, float width, float height);
// Vertex 1 at topLeft, the others `width` to the right and `height` down from it.
ParticleQuad QuadCorner(const Vec3& topLeft, float width, float height);
// With r = scale / 2: vertex 0 = c - rU + rV, 1 = c - rU - rV, 2 = c + rU + rV,
// 3 = c + rU - rV.
ParticleQuad QuadAxes(const Vec3& centre, const Vec3& u, const Vec3& v, float scale);
// A strip from `start` along `vector` (of length `length`), startWidth wide at the start
// and endWidth at the end; white. A zero length gives a quad of no width.
ParticleQuad QuadSegment(const Vec3& start, const Vec3& vector, float length, float startWidth, float endWidth);
// horizontal: u exchanged between vertices 0 and 2 and between 1 and 3;
// vertical: v exchanged between vertices 0 and 3 and between 1 and 2.
void MirrorQuad(ParticleQuad& quad, bool horizontal, bool vertical);

}  // namespace gw
