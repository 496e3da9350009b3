/*
 * Smoke generator: each new origin becomes a puff with wind acceleration and a fixed list of
 * steps, and the base origin update moves the puffs. Update then writes one turned quad per puff
 * into layer 0, so Draw only hands that layer and texture set 0 to DrawLayerQuads.
 */
#include "particles/ds_smoke.h"

#include <algorithm>

#include "base/random.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

DS_Smoke::DS_Smoke() = default;

DS_Smoke::DS_Smoke(const DS_Smoke& other) : DS_ParticleOriginGenerator(other), wind(other.wind) {}

DS_Smoke::~DS_Smoke() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_Smoke::Clone() const { return std::make_unique<DS_Smoke>(*this); }

void DS_Smoke::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "wind", wind);
  SerializeOriginFields(ar);
}

void DS_Smoke::BindResources(DS_ParticlesObj& particlesObj) {
  DS_ParticleOriginGenerator::BindResources(particlesObj);
  particlesObj.SetLayerCount(1);
}

gw::Origin DS_Smoke::CreateOrigin() {
  gw::Origin puff = DS_ParticleOriginGenerator::CreateOrigin();
  // The lifetime is read first because the grow, brighten and fade steps are all scaled by it: a
  // life of 4 gives growth 0.25, a brighten limit of 3.2 and a fade limit of 4.
  const float life = puff.countdown;
  puff.acceleration = gw::Vec3{wind.Scaled(), 0.0f, 0.0f};
  puff.size = 0.5f;
  puff.opacity = 0.0f;
  puff.steps.push_back({gw::OriginStepKind::kMove});
  // A puff of no life is removed on its first pass; it does not grow without end before.
  puff.steps.push_back({gw::OriginStepKind::kGrow, life > 0.0f ? 1.0f / life : 0.0f});
  puff.steps.push_back({gw::OriginStepKind::kBrightenWhileYoung, 5.0f * Timeline().Intensity(), 0.8f * life});
  puff.steps.push_back({gw::OriginStepKind::kFadeWhenOld, 1.0f, life});
  puff.steps.push_back({gw::OriginStepKind::kTurn, gw::randf(-50.0f, 50.0f)});
  // The puff's quad axes start at a random turn, so the puffs do not all share one orientation.
  const gw::Matrix turn = gw::MatrixRotationZ(gw::DegToRad(gw::randf(0.0f, 360.0f)));
  puff.axisU = gw::Vec3TransformCoord(gw::Vec3{1, 0, 0}, turn);
  puff.axisV = gw::Vec3TransformCoord(gw::Vec3{0, 1, 0}, turn);
  return puff;
}

void DS_Smoke::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  DS_ParticleOriginGenerator::Update(objectTime, particlesObj);
  Fill(particlesObj);
}

void DS_Smoke::Fill(DS_ParticlesObj& obj) {
  // Puffs beyond kMaxLayerQuads remain as origins but are not drawn.
  const auto count = static_cast<uint32_t>(std::min<size_t>(origins.size(), DS_ParticlesObj::kMaxLayerQuads));
  obj.ResizeLayer(0, count);
  if (obj.LockLayer(0)) {
    const float extra = static_cast<float>(originExtra.Value());
    const float alphaByte = static_cast<float>(color.Alpha()) / 255.0f;
    for (uint32_t i = 0; i < count; ++i) {
      const gw::Origin& puff = origins[i];
      ::ParticleQuad quad = gw::QuadAxes(puff.position, puff.axisU, puff.axisV, extra * puff.size);
      quad.SetColor(gw::ParticleColor(color.color.Value(), puff.opacity * alphaByte));
      obj.WriteQuad(quad, 0, i);
    }
  }
  obj.UnlockLayer(0);
}

void DS_Smoke::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  DrawLayerQuads(renderContext, obj, 0, nullptr, CurrentFrame(0));
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_Smoke)
