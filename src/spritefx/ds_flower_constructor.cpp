/*
 * Implements the flower: it stores its sway before the static block, replaces the static object's
 * fade outside timeline mode 1, and recomputes each sprite's lean and position every frame from
 * the animation clock.
 */
#include "spritefx/ds_flower_constructor.h"

#include <cmath>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"
#include "spritefx/sway.h"

DS_FlowerConstructor::~DS_FlowerConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FlowerConstructor::Clone() const {
  return std::make_unique<DS_FlowerConstructor>(*this);
}

void DS_FlowerConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  // The sway precedes the static block, as in the stored layout.
  ar.Float("sway", sway);
  gw::BaseBlock(ar, "static", u"DS_StatObjConstructor", kStaticBlockVersion,
                [this, &ar](uint32_t version) { DS_StatObjConstructor::Serialize(ar, version); });
}

uint32_t DS_FlowerConstructor::FadeColor(uint32_t c) const {
  // In any mode but 1 the colour passes through unchanged, so the flower is not faded by the
  // timeline.
  return Timeline().mode.Value() == 1 ? DS_StatObjConstructor::FadeColor(c) : c;
}

void DS_FlowerConstructor::UpdateSprite(Sprite& s) {
  // With sway 1.5 and sin(P) = 1, k is tan(1.5°), about 0.026.
  const float k = gw::SwaySkew(std::sin(animationSpeed.Position()), sway);
  s.axisV = gw::Vec3TransformCoord({k, 1, 0}, rotation);
  const D3DXVECTOR3 centre{static_cast<float>(objectRect.centerX.Value()),
                           static_cast<float>(objectRect.centerY.Value()), 0};
  // The position is rebuilt from the centre every frame rather than moved, so the shifts do not
  // accumulate. With half-height 50 and k 0.026, the centre moves about 1.3 px along U against the
  // lean.
  s.position = centre - s.axisU * (s.halfHeight * k);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FlowerConstructor)
