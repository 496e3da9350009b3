/*
 * Places a static object's sprite. InitSprite puts the sprite at objectRect's centre, turns its
 * axes by -angle and writes the turned sprite's axis-aligned bounds back as objectRect's sides.
 * PlacementQuad and HitTest then read those sides. Serialize reads the rect and the angle, the
 * older flip flags, then the sprite block; the run-time object is a sprite array marked static.
 */
#include "sprites/ds_stat_obj_constructor.h"

#include <cmath>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

namespace {

// Truncated towards zero; what no int can hold gives 0.
int TruncatedInt(float v) {
  // The negated test also rejects NaN, since every comparison with NaN is false; infinities and
  // huge values give 0 instead of an undefined conversion.
  if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
  return static_cast<int>(v);
}

}  // namespace

DS_StatObjConstructor::DS_StatObjConstructor(const DS_StatObjConstructor& other)
    : DS_ParticleSystemCtrl(other), objectRect(other.objectRect), angle(other.angle), rotation(other.rotation) {}

DS_StatObjConstructor::~DS_StatObjConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_StatObjConstructor::Clone() const {
  return std::make_unique<DS_StatObjConstructor>(*this);
}

std::shared_ptr<DS_ABObj> DS_StatObjConstructor::CreateRuntimeObject() const { return MakeSpriteArray(true); }

void DS_StatObjConstructor::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "objectRect", objectRect);
  gw::ArchiveLoad(ar, "angle", angle);
  if (version < 2) {
    gw::ArchiveLoad(ar, "flipVertical", flipVertical);
    gw::ArchiveLoad(ar, "flipHorizontal", flipHorizontal);
  }
  SerializeSpriteBlock(ar);
}

std::array<gw::gfx::VertexPT, 4> DS_StatObjConstructor::PlacementQuad() const {
  const auto l = static_cast<float>(objectRect.left.Value()), r = static_cast<float>(objectRect.right.Value());
  const auto t = static_cast<float>(objectRect.top.Value()), b = static_cast<float>(objectRect.bottom.Value());
  // Texture v is 1 on the bottom edge and 0 on the top, matching picture y growing downward.
  return {{{l, b, 1, 0, 1}, {l, t, 1, 0, 0}, {r, b, 1, 1, 1}, {r, t, 1, 1, 0}}};
}

bool DS_StatObjConstructor::HitTest(float x, float y) const { return objectRect.Contains(x, y); }

void DS_StatObjConstructor::InitSprite(Sprite& s) {
  s.position.x = static_cast<float>(objectRect.centerX.Value());
  s.position.y = static_cast<float>(objectRect.centerY.Value());
  SetSize(s, static_cast<float>(spriteSize.Value()));
  SpriteColor(s);
  // Converts degrees to radians and negates them; e.g. angle 90 gives a turn of -π/2 about z. The
  // member is recomputed on every InitSprite.
  rotation = gw::MatrixRotationZ(-static_cast<float>(angle.Value()) * 3.1415927f / 180.0f);
  s.axisU = gw::Vec3TransformCoord({1, 0, 0}, rotation);
  s.axisV = gw::Vec3TransformCoord({0, 1, 0}, rotation);
  const float x = s.position.x, y = s.position.y;
  // On each axis, the half span of a turned rectangle is the sum of both projected half extents.
  // E.g. halfWidth 40, halfHeight 20 at angle 90 gives spanX 20 and spanY 40; fabs also covers a
  // mirrored, negative halfWidth.
  const float spanX = std::fabs(s.axisU.x * s.halfWidth) + std::fabs(s.axisV.x * s.halfHeight);
  const float spanY = std::fabs(s.axisV.y * s.halfHeight) + std::fabs(s.axisU.y * s.halfWidth);
  // Only the sides are written; the centre, the input, is untouched. Truncation goes toward zero,
  // so 12.7 gives 12 and -3.5 gives -3.
  objectRect.left.Set(TruncatedInt(x - spanX));
  objectRect.right.Set(TruncatedInt(x + spanX));
  objectRect.top.Set(TruncatedInt(y - spanY));
  objectRect.bottom.Set(TruncatedInt(y + spanY));
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_StatObjConstructor)
