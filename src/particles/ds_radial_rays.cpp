/*
 * Radial-rays generator: streams its ray parameters ahead of the static block and turns a clock in
 * Update to get the turn angle. In Draw it rebuilds the whole fan of quads in layer 0 and then
 * draws it through the base DrawLayer, so turning, fading and colour changes show every frame.
 */
#include "particles/ds_radial_rays.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

namespace {

// A factor kept to 0 ... 1 (NaN gives `fallback`).
float Unit(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; }

}  // namespace

DS_RadialRays::DS_RadialRays() = default;

DS_RadialRays::DS_RadialRays(const DS_RadialRays& other)
    : DS_StaticGenerator(other),
      rayLength(other.rayLength),
      rayWidth(other.rayWidth),
      rayCount(other.rayCount),
      textureIndex(other.textureIndex),
      randomRays(other.randomRays),
      seed(other.seed),
      variation(other.variation),
      turnSpeed(other.turnSpeed),
      turnMode(other.turnMode),
      fadeMin(other.fadeMin),
      swing(other.swing),
      turnAngle_(other.turnAngle_) {}

DS_RadialRays::~DS_RadialRays() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_RadialRays::Clone() const { return std::make_unique<DS_RadialRays>(*this); }

void DS_RadialRays::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "rayLength", rayLength);
  gw::ArchiveLoad(ar, "rayWidth", rayWidth);
  gw::ArchiveLoad(ar, "rayCount", rayCount);
  gw::ArchiveLoad(ar, "textureIndex", textureIndex);
  gw::ArchiveLoad(ar, "randomRays", randomRays);
  gw::ArchiveLoad(ar, "seed", seed);
  gw::ArchiveSet(ar, "variation", variation);
  gw::ArchiveSet(ar, "turnSpeed", turnSpeed);
  gw::ArchiveLoad(ar, "turnMode", turnMode);
  gw::ArchiveSet(ar, "fadeMin", fadeMin);
  gw::ArchiveSet(ar, "swing", swing);
  SerializeStaticBlock(ar);
}

void DS_RadialRays::BindResources(DS_ParticlesObj& particlesObj) {
  DS_StaticGenerator::BindResources(particlesObj);
  AcquireRenderTarget();
  particlesObj.SetLayerCount(1);
  BuildRays(particlesObj);
}

// Mode 2 swings back and forth: with swing 0.5 the angle moves between -0.5 and 0.5 radians as
// sin(p) runs its cycle. An unknown mode leaves the previous angle in place.
void DS_RadialRays::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  turnSpeed.Advance(objectTime);
  const float p = turnSpeed.Position();
  switch (turnMode.Value()) {
    case 0:
      turnAngle_ = p;
      break;
    case 1:
      turnAngle_ = -p;
      break;
    case 2:
      turnAngle_ = std::sin(p) * swing.Scaled();
      break;
    default:
      break;  // other modes keep the last turn
  }
}

void DS_RadialRays::BuildRays(DS_ParticlesObj& obj) {
  // The layer is resized before the zero check, so a count of 0 empties it. For example, a
  // rayCount of 20000 is clamped to 16384 quads.
  const uint32_t n = std::min(rayCount.Value(), kMaxRays);
  obj.ResizeLayer(0, n);
  if (n == 0 || !obj.LockLayer(0)) return;
  const bool random = randomRays.Value() != 0;
  // The shared generator's state is saved before seeding and restored only after a random build; a
  // non-random build neither seeds it nor draws from it.
  const uint32_t saved = gw::RandState();
  if (random) gw::srand(seed.Value());

  float length = static_cast<float>(rayLength.Value());
  float width = static_cast<float>(rayWidth.Value());
  float alpha = static_cast<float>(color.Alpha());
  const float fade = Unit(fadeMin.Scaled(), 1.0f);
  // f runs from fadeMin at intensity 0 to 1 at full intensity: fadeMin 0.25 and intensity 0.5 give
  // 0.5 x 0.75 + 0.25 = 0.625.
  const float f = Timeline().Intensity() * (1.0f - fade) + fade;
  switch (Timeline().fadeStyle.Value()) {
    case 0:
      length *= f;
      width *= f;
      break;
    case 1:
      // Alpha is cut to a whole byte value: an alpha of 200 with f = 0.625 gives 125.
      alpha = std::trunc(alpha * f);
      break;
    default:
      break;
  }
  // smallest is both the lowest random length factor and the measure of how far the gaps between
  // rays may stray from even spacing.
  const float smallest = Unit(variation.Scaled(), 1.0f);
  const uint32_t argb = gw::ParticleColor(color.color.Value(), alpha / 255.0f);
  // The first ray points along +x, length long, turned by the angle from the latest Update.
  gw::Vec3 dir = gw::Vec3TransformCoord(gw::Vec3{length, 0, 0}, gw::MatrixRotationZ(turnAngle_));
  const float step = 2.0f * gw::kPi / static_cast<float>(n);
  for (uint32_t i = 0; i < n; ++i) {
    const float k = random ? gw::randf(smallest, 1.0f) : 1.0f;
    ::ParticleQuad quad = gw::QuadSegment(position.Value(), dir * k, length * k, width * k, width * k);
    quad.v[0].u = 0.01f, quad.v[0].v = 0.99f;
    quad.v[1].u = 0.01f, quad.v[1].v = 0.01f;
    quad.v[2].u = 0.99f, quad.v[2].v = 0.99f;
    quad.v[3].u = 0.99f, quad.v[3].v = 0.01f;
    quad.SetColor(argb);
    obj.WriteQuad(quad, 0, i);
    // Random gaps lie between smallest x step and (2 - smallest) x step, centred on step: with 4
    // rays (step pi/2) and smallest 0.5, each gap falls between pi/4 and 3pi/4.
    const float turn = random ? gw::randf(smallest * step, (2.0f - smallest) * step) : step;
    dir = gw::Vec3TransformCoord(dir, gw::MatrixRotationZ(turn));
  }
  obj.UnlockLayer(0);
  if (random) gw::srand(saved);
}

void DS_RadialRays::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  BuildRays(obj);
  // A negative index names no set: nothing is textured then.
  const int index = textureIndex.Value();
  DrawLayer(renderContext, obj, index >= 0 ? CurrentFrame(static_cast<size_t>(index)) : nullptr);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_RadialRays)
