/*
 * Keeps a set number of wandering copies of a picture inside a rectangular region. Each Update
 * advances the frame clock, rebuilds the shared wander settings from the members, lets the base
 * update move the particles through their PBrownian processes, then SyncWanderers fixes the count
 * and FillWanderers writes one quad per drawn wanderer into layer 0. Every PBrownian process holds
 * a pointer to this object's wanderSettings_, so a copy must repoint them to its own.
 */
#include "animations/ds_brown_animation.h"

#include <algorithm>
#include <cmath>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "sprites/picture_size.h"

namespace {

// What the quads of one object may cover together, in pictures.
constexpr float kMaxCoverage = 64.0f;

}  // namespace

DS_BrownAnimation::DS_BrownAnimation() { RefreshWanderSettings(); }

DS_BrownAnimation::DS_BrownAnimation(const DS_BrownAnimation& other)
    : DS_ParticleRctRgnGenerator(other),
      wandererCount(other.wandererCount),
      spriteScale(other.spriteScale),
      wanderSpeed(other.wanderSpeed),
      frameClock(other.frameClock),
      changePeriod(other.changePeriod),
      steerTime(other.steerTime),
      wanderSettings_(other.wanderSettings_) {
  // Points every PBrownian process among the particles at this copy's settings rather than at
  // those of `other`.
  AdoptWanderers();
}

DS_BrownAnimation::~DS_BrownAnimation() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_BrownAnimation::Clone() const {
  return std::make_unique<DS_BrownAnimation>(*this);
}

void DS_BrownAnimation::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "wandererCount", wandererCount);
  gw::ArchiveSet(ar, "spriteScale", spriteScale);
  gw::ArchiveSet(ar, "wanderSpeed", wanderSpeed);
  gw::ArchiveSet(ar, "changePeriod", changePeriod);
  gw::ArchiveSet(ar, "steerTime", steerTime);
  // Version 1 blocks carry no frameClock, so reading one sets it to 100.
  if (version >= 2) {
    gw::ArchiveSet(ar, "frameClock", frameClock);
  } else if (ar.IsReading()) {
    frameClock.Set(100, nullptr);
  }
  SerializeRegionBlock(ar);
  // The settings depend on the region's corners, which SerializeRegionBlock has only just read.
  if (ar.IsReading()) RefreshWanderSettings();
}

void DS_BrownAnimation::AdoptWanderers() {
  for (Particle& p : particles) {
    for (auto& process : p.processes) {
      if (auto* wander = dynamic_cast<PBrownian*>(process.get())) wander->owner = &wanderSettings_;
    }
  }
}

void DS_BrownAnimation::RefreshWanderSettings() {
  // Corners 0 and 3 are used as opposite corners of the box.
  const D3DXVECTOR3 a = region.corner[0].Value(), b = region.corner[3].Value();
  // The box between the two corners, whichever way round they were placed.
  wanderSettings_.left = std::min(a.x, b.x);
  wanderSettings_.right = std::max(a.x, b.x);
  wanderSettings_.top = std::min(a.y, b.y);
  wanderSettings_.bottom = std::max(a.y, b.y);
  wanderSettings_.speedFactor = wanderSpeed.Scaled();
  wanderSettings_.changePeriod = changePeriod.Scaled();
  wanderSettings_.steerTime = steerTime.Scaled();
}

void DS_BrownAnimation::BindResources(DS_ParticlesObj& particlesObj) {
  DS_ParticleRctRgnGenerator::BindResources(particlesObj);
  // The wanderers are dropped here and recreated by SyncWanderers on the next Update.
  particles.clear();
  particlesObj.SetLayerCount(1);
  particlesObj.ResizeLayer(0, 0);
}

void DS_BrownAnimation::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  frameClock.Advance(objectTime);
  if (gw::ParticleTextureSet* frames = TextureSet(0)) frames->AdvanceFrame(frameClock.Position());
  // The settings are refreshed before the base update, so the wanderers move with this frame's
  // region and speed.
  RefreshWanderSettings();
  DS_ParticleRctRgnGenerator::Update(objectTime, particlesObj);
  SyncWanderers();
  FillWanderers(particlesObj);
}

void DS_BrownAnimation::SyncWanderers() {
  const size_t wanted = std::min(wandererCount.Value(), kMaxWanderers);
  // Shrinking removes the last wanderers. Growing adds each new one at a random point with a
  // PBrownian process that reads wanderSettings_.
  if (particles.size() > wanted) particles.resize(wanted);
  while (particles.size() < wanted) {
    Particle& p = particles.emplace_back(region.RandomPoint());
    p.Add<PBrownian>(&wanderSettings_);
  }
}

void DS_BrownAnimation::FillWanderers(DS_ParticlesObj& particlesObj) {
  const auto count = static_cast<uint32_t>(particles.size());
  const gw::ParticleTextureSet* frames = TextureSet(0);
  const ::TextureSet* set = frames != nullptr ? frames->set.get() : nullptr;
  const float scale = spriteScale.Scaled();
  const float w = set != nullptr ? scale * static_cast<float>(set->width) : 0.0f;
  const float h = set != nullptr ? scale * static_cast<float>(set->height) : 0.0f;
  // However large the quads, what they cost together is bounded by the pictures they
  // could cover: the ones past that are left out.
  const gw::Vec2 picture = gw::SpritePictureSize();
  // With no known picture size, a 1920x1080 picture is assumed.
  const float pictureArea = picture.x > 0 && picture.y > 0 ? picture.x * picture.y : 1920.0f * 1080.0f;
  const float quadArea = std::fabs(w * h);
  // A non-finite quad area costs one whole picture.
  const float cost = std::isfinite(quadArea) ? std::min(quadArea, pictureArea) : pictureArea;
  uint32_t drawn = count;
  // For example, a 320x180 picture has an area of 57600. A 32x18 quad costs 576, so at most
  // 64*57600/576 = 6400 quads are drawn. A quad larger than the picture costs 57600, which caps
  // the count at 64. A cost of 0 (no texture set) draws every wanderer.
  if (cost > 0 && static_cast<float>(count) * cost > kMaxCoverage * pictureArea) {
    drawn = static_cast<uint32_t>(kMaxCoverage * pictureArea / cost);
  }
  particlesObj.ResizeLayer(0, drawn);
  // If the lock fails, the layer keeps its new size but no quads are written.
  if (!particlesObj.LockLayer(0)) return;
  const uint32_t colour =
      gw::ParticleColor(color.color.Value(), Timeline().Intensity() * static_cast<float>(color.Alpha()) / 255.0f);
  for (uint32_t k = 0; k < drawn; ++k) {
    ::ParticleQuad quad = gw::QuadCentred(particles[k].position, w, h);
    quad.SetColor(colour);
    particlesObj.WriteQuad(quad, 0, k);
  }
  particlesObj.UnlockLayer(0);
}

void DS_BrownAnimation::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  const gw::gfx::TexturePtr frame = CurrentFrame(0);
  // Nothing is drawn until texture set 0 has a current frame.
  if (frame == nullptr) return;
  // Plainly, alpha-blended: an effect here would have no technique named for it.
  DrawLayerQuads(renderContext, particlesObj, 0, nullptr, frame);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_BrownAnimation)
