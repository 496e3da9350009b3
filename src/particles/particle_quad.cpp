/*
 * Builds particle quads from a centre, a corner, two axes or a segment, all through one helper
 * that makes the vertices white with the default texture corners, converts colours for them, and
 * mirrors a quad by swapping texture coordinates between vertices.
 */
#include "particles/particle_quad.h"

#include <cmath>
#include <utility>

namespace gw {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

gfx::VertexPCT Vertex(const Vec3& p, float u, float v) { return {p.x, p.y, p.z, kWhite, u, v}; }

ParticleQuad FromCorners(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) {
  return {{Vertex(c0, 0, 1), Vertex(c1, 0, 0), Vertex(c2, 1, 1), Vertex(c3, 1, 0)}};
}

}  // namespace

uint8_t ChannelByte(float f) {
  if (f >= 1.0f) return 255;
  // The negated test also sends NaN to 0, since every comparison with NaN is false.
  if (!(f > 0.0f)) return 0;
  // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5, which is 128.
  return static_cast<uint8_t>(f * 255.0f + 0.5f);
}

uint32_t ParticleColor(uint32_t colorref, float alpha) {
  const uint32_t r = ChannelByte(static_cast<float>(colorref & 0xFF) / 255.0f);
  const uint32_t g = ChannelByte(static_cast<float>((colorref >> 8) & 0xFF) / 255.0f);
  const uint32_t b = ChannelByte(static_cast<float>((colorref >> 16) & 0xFF) / 255.0f);
  const uint32_t a = ChannelByte(alpha);
  // Red moves from the low byte to bits 16..23 and blue the other way: 0x00FF0000 with alpha 1
  // gives 0xFF0000FF.
  return a << 24 | r << 16 | g << 8 | b;
}

ParticleQuad QuadCentred(const Vec3& c, float width, float height) {
  const float w = width / 2, h = height / 2;
  return FromCorners({c.x - w, c.y + h, c.z}, {c.x - w, c.y - h, c.z}, {c.x + w, c.y + h, c.z},
                     {c.x + w, c.y - h, c.z});
}

ParticleQuad QuadCorner(const Vec3& p, float width, float height) {
  return FromCorners({p.x, p.y + height, p.z}, p, {p.x + width, p.y + height, p.z}, {p.x + width, p.y, p.z});
}

ParticleQuad QuadAxes(const Vec3& c, const Vec3& u, const Vec3& v, float scale) {
  const float r = scale / 2;
  const Vec3 ru = u * r, rv = v * r;
  return FromCorners(c - ru + rv, c - ru - rv, c + ru + rv, c + ru - rv);
}

ParticleQuad QuadSegment(const Vec3& start, const Vec3& vector, float length, float startWidth, float endWidth) {
  // A zero (or unusable) length has no direction to widen across.
  const Vec3 n = length != 0.0f && std::isfinite(length) ? vector * (1.0f / length) : Vec3{};
  // Half the unit direction turned 90 degrees in the xy plane, so start +/- h x startWidth spans
  // exactly startWidth when the vector lies in that plane.
  const Vec3 h = Vec3{-n.y, n.x, 0.0f} * 0.5f;
  const Vec3 end = start + vector;
  return FromCorners(start + h * startWidth, start - h * startWidth, end + h * endWidth, end - h * endWidth);
}

void MirrorQuad(ParticleQuad& q, bool horizontal, bool vertical) {
  if (horizontal) {
    std::swap(q.v[0].u, q.v[2].u);
    std::swap(q.v[1].u, q.v[3].u);
  }
  if (vertical) {
    std::swap(q.v[0].v, q.v[3].v);
    std::swap(q.v[1].v, q.v[2].v);
  }
}

}  // namespace gw
