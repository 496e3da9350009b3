/*
 * Draws an airbrush whose spots show frames of a texture set looked up from the image link.
 * BindResources finds that set through the current resource store and copies its aspect into
 * spotAspect. Update advances animationClock and moves the set to the frame at the clock's
 * position. Draw uses that frame, or CurrentFrame(0) when the set gives none.
 */
#include "particles/ds_custom_air_brush.h"

#include <algorithm>

#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

DS_CustomAirBrush::DS_CustomAirBrush(const DS_CustomAirBrush& other)
    : DS_AirBrush(other), image(other.image), animationClock(other.animationClock), frames_(other.frames_) {}

DS_CustomAirBrush::~DS_CustomAirBrush() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_CustomAirBrush::Clone() const {
  return std::make_unique<DS_CustomAirBrush>(*this);
}

void DS_CustomAirBrush::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  image.Serialize(ar, "image");
  gw::ArchiveSet(ar, "animationClock", animationClock);
  SerializeAirBrushBlock(ar);
}

void DS_CustomAirBrush::BindResources(DS_ParticlesObj& particlesObj) {
  DS_TexParticleGenerator::BindResources(particlesObj);
  // The set is cleared first, so a missing store, an empty link name or a failed lookup all leave
  // no set, and Draw falls back.
  frames_ = {};
  if (DS_DocResManager* store = CurrentResourceStore(); store != nullptr && !image.Key().name.empty()) {
    frames_.set = image.Key().IsModuleKey() ? store->GetModuleTextureSet(image) : store->GetTextureSet(image);
  }
  // An empty set or an aspect of 0 or less keeps the current spotAspect; an aspect of 100 is
  // clamped to 64.
  if (frames_.set && !frames_.set->empty() && frames_.set->aspect > 0.0f) {
    spotAspect = std::clamp(frames_.set->aspect, kMinAspect, kMaxAspect);
  }
  particlesObj.SetLayerCount(1);
  FillSpots(Timeline().Intensity());
}

void DS_CustomAirBrush::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  animationClock.Advance(objectTime);
  frames_.AdvanceFrame(animationClock.Position());
  FillSpots(Timeline().Intensity());
}

void DS_CustomAirBrush::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  // Without an image of its own the spots show the first texture, as a plain airbrush.
  DrawLayer(renderContext, particlesObj, frames_.CurrentFrame() ? frames_.CurrentFrame() : CurrentFrame(0));
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_CustomAirBrush)
