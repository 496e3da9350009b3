/*
 * Derives two lines through an effect's centre, one along its direction and one along the normal.
 * Both are kept in normalised picture coordinates, and they are recomputed only when resources are
 * bound. At render time SetLineParameters sends the centre, the two stored lines and two unit
 * vectors to the shader. SerializeLineBlock writes direction, centre and the effect block inside
 * its own versioned block.
 */
#include "areafx/ds_line_based.h"

#include <cmath>

#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"

namespace {

// The line through p and q, normalised; a degenerate line (p = q) stays all zero.
std::array<float, 3> LineThrough(gw::Vec2 p, gw::Vec2 q) {
  // For p = (0, 0) and q = (1, 0): a = 0, b = 1, c = 0, the line y = 0. Any point on the segment
  // satisfies a x + b y + c = 0.
  const float a = p.y - q.y, b = q.x - p.x, c = q.y * p.x - p.y * q.x;
  const float len = std::sqrt(a * a + b * b);
  // Written as a negated comparison so that a NaN length, like a zero one, also gives the all-zero
  // line.
  if (!(len > 0)) return {0, 0, 0};
  return {a / len, b / len, c / len};
}

// Scales (x, y) to length 1. A zero or NaN length gives (0, 0).
gw::Vec2 Unit(float x, float y) {
  const float len = std::sqrt(x * x + y * y);
  if (!(len > 0)) return {0, 0};
  return {x / len, y / len};
}

}  // namespace

DS_LineBased::DS_LineBased() = default;

DS_LineBased::DS_LineBased(const DS_LineBased& other)
    : DS_CentralBased(other), lineDirection(other.lineDirection), lineAlong_(other.lineAlong_),
      lineAcross_(other.lineAcross_) {}

DS_LineBased::~DS_LineBased() = default;

void DS_LineBased::BindResources(const gw::PaintSurface* surface) {
  DS_CentralBased::BindResources(surface);
  ComputeLines();
}

void DS_LineBased::ComputeLines() {
  const gw::Vec2 size = ViewPictureSize(nullptr);
  const D3DXVECTOR3& c = center.Value();
  const gw::Vec4& d = lineDirection.Direction();
  const gw::Vec4& n = lineDirection.Normal();
  // The second points subtract the direction's y, so the direction's y axis runs opposite to the
  // picture's.
  const gw::Vec2 p{c.x / size.x, c.y / size.y};
  const gw::Vec2 q{(c.x + d.x) / size.x, (c.y - d.y) / size.y};
  const gw::Vec2 r{(c.x + n.x) / size.x, (c.y - n.y) / size.y};
  lineAlong_ = LineThrough(p, q);
  lineAcross_ = LineThrough(p, r);
}

void DS_LineBased::SetLineParameters(DS_ABRender& renderContext) {
  SetCenterParameter(renderContext);
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  const gw::Vec4& d = lineDirection.Direction();
  const gw::Vec4& n = lineDirection.Normal();
  SetFloats("Ln", {lineAlong_[0], lineAlong_[1], lineAlong_[2]});
  SetFloats("Lt", {lineAcross_[0], lineAcross_[1], lineAcross_[2]});
  // "t" comes from the normal and "n" from the direction; both have y negated to match the lines
  // above.
  const gw::Vec2 t = Unit(n.x / size.x, -n.y / size.y);
  const gw::Vec2 nn = Unit(d.x / size.x, -d.y / size.y);
  SetFloats("t", {t.x, t.y});
  SetFloats("n", {nn.x, nn.y});
}

void DS_LineBased::SerializeLineBlock(gw::Archive& ar) {
  // Direction, centre and the effect block are written inside one "line" block in this order,
  // which is the stream layout.
  gw::BaseBlock(ar, "line", u"DS_LineBased", kLineBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveLoad(ar, "lineAngle", lineDirection);
    gw::ArchiveLoad(ar, "center", center);
    SerializeFxBlock(ar);
  });
}
