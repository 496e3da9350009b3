/*
 * A fish kind whose defaults, block and movement come from DS_FishConstructor, with opacity taken
 * from the timeline instead of from the phase oscillation.
 */
#include "spritefx/ds_ghost_constructor.h"

#include "base/random.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"

DS_GhostConstructor::DS_GhostConstructor() {
  maxSpeedX = 50;
  maxSpeedY = 50;
  phaseRate = 0.66f;
  sizeMin = 1.0f;
  sizeMax = 1.0f;
  spriteCount.Load(50);
}

DS_GhostConstructor::~DS_GhostConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_GhostConstructor::Clone() const {
  return std::make_unique<DS_GhostConstructor>(*this);
}

void DS_GhostConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  // Only the fish block is written, under its own name and kFishBlockVersion; the ghost's own
  // version argument is ignored.
  gw::BaseBlock(ar, "fish", u"DS_FishConstructor", kFishBlockVersion, [this, &ar](uint32_t) { SerializeFishFields(ar); });
}

void DS_GhostConstructor::InitSprite(Sprite& s) {
  DS_FishConstructor::InitSprite(s);
  s.phase = gw::randf(0, 1);
  SpriteColor(s);
}

void DS_GhostConstructor::UpdateSprite(Sprite& s) {
  SwimStep(s);
  // While the timeline reports state 1, the ghost is placed anew every frame, and the random phase
  // that InitSprite draws is overwritten on the next line.
  if (Timeline().CurrentState() == 1) InitSprite(s);
  s.phase = Timeline().Intensity();
  SpriteColor(s);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_GhostConstructor)
