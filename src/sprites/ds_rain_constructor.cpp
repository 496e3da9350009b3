/*
 * Rain description: a flow with rain defaults whose drops each carry a brightness and are coloured
 * by brightness x phase. Its block wraps the flow fields in a nested flow block of version 4.
 */
#include "sprites/ds_rain_constructor.h"

#include <algorithm>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"

namespace {
constexpr float kThreeHalvesPi = 4.71238898f;
}

DS_RainConstructor::DS_RainConstructor() {
  flowAngle.Load(270);
  flowSpeed = 2000;
  orientationMode.Load(1);
  sizeMin = 0.5f;
  sizeMax = 1.0f;
  image.Load(gw::KeyFromModule(u"common_res.dll", kRaindropPicture));
}

DS_RainConstructor::~DS_RainConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_RainConstructor::Clone() const {
  return std::make_unique<DS_RainConstructor>(*this);
}

void DS_RainConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::BaseBlock(ar, "flow", u"DS_FlowConstructor", 4, [this, &ar](uint32_t) { SerializeFlowFields(ar); });
}

void DS_RainConstructor::InitSprite(Sprite& s) {
  DS_FlowConstructor::InitSprite(s);
  // The brightness lives in direction.z, which the flow's velocity rebuild never reads.
  s.direction.z = gw::randf(0, 1);
  s.phase = 1;
  // Replaces the axes set by the flow's InitSprite with axes turned a further 3 pi / 2.
  if (orientationMode.Value() == 1) TurnAxes(s, FlowRadians() + kThreeHalvesPi);
  DropColor(s);
}

void DS_RainConstructor::UpdateSprite(Sprite& s) {
  FlowStep(s);
  DropColor(s);
}

void DS_RainConstructor::DropColor(Sprite& s) const {
  // Example: opacity 200, brightness 0.5 and phase 1 give alpha 100. The product is clamped to 0
  // ... 1 first.
  const float a = static_cast<float>(Opacity()) * std::clamp(Brightness(s) * s.phase, 0.0f, 1.0f);
  s.spriteColor = color.ToArgb(static_cast<uint8_t>(a));
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_RainConstructor)
