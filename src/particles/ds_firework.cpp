/*
 * Shared base for firework kinds: it does the launching, filling and drawing, while each subclass
 * supplies LaunchShell and the spark setup. Update advances the origin clock and steps shells and
 * sparks by its step. It then emits sparks along the shells, launches, and writes the shells and
 * then the sparks into a bright layer and a glow layer. nextLaunch_ schedules launches in the
 * always-visible mode. armed_ lets the other modes launch once per visible phase; an invisible
 * state or RestartTimeline arms it again.
 */
#include "particles/ds_firework.h"

#include <algorithm>

#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_glow_pass.h"

namespace {

enum Layer : uint32_t { kSparks = 0, kGlow = 1, kLayerCount = 2 };

// Seconds a shell of the always-visible mode lives.
constexpr float kSteadyShellLife = 0.5f;

}  // namespace

DS_Firework::DS_Firework() {
  lifetime.SetScale(0.01f, 0.0f);
  rate.SetScale(2.0f, 1.0f);
  size.SetScale(0.1f, 0.0f);
}

DS_Firework::DS_Firework(const DS_Firework& other)
    : DS_ParticleOriginGenerator(other),
      shellCount(other.shellCount),
      sparkSize(other.sparkSize),
      shellSpeed(other.shellSpeed),
      glowFactor(other.glowFactor),
      nextLaunch_(other.nextLaunch_),
      armed_(other.armed_) {}

DS_Firework::~DS_Firework() = default;

void DS_Firework::SerializeFireworkFields(gw::Archive& ar) {
  gw::ArchiveLoad(ar, "shellCount", shellCount);
  gw::ArchiveLoad(ar, "sparkSize", sparkSize);
  gw::ArchiveSet(ar, "shellSpeed", shellSpeed);
  gw::ArchiveSet(ar, "glowFactor", glowFactor);
  SerializeOriginFields(ar);
}

void DS_Firework::BindResources(DS_ParticlesObj& particlesObj) {
  DS_ParticleOriginGenerator::BindResources(particlesObj);
  AcquireRenderTarget();
  emitters.clear();
  particlesObj.SetLayerCount(kLayerCount);
}

void DS_Firework::RestartTimeline() {
  DS_ParticleOriginGenerator::RestartTimeline();
  armed_ = true;
}

void DS_Firework::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  // Existing shells and sparks are stepped before new ones are added, so new sparks and shells
  // start unstepped.
  originClock.Advance(objectTime);
  const float s = originClock.Step();
  UpdateParticleList(emitters, s);
  UpdateParticleList(particles, s);
  const float clock = originClock.Position();
  EmitAlongEmitters(clock);
  Launch(clock);
  Fill(particlesObj);
}

void DS_Firework::Launch(float clock) {
  // shellCount is capped at kMaxShells for one launch.
  const uint32_t shells = std::min(shellCount.Value(), kMaxShells);
  if (Timeline().mode.Value() != 0) {
    const bool invisible = Timeline().CurrentState() == 1;
    // The launch happens at the first visible Update after arming, and the shells live for the
    // timeline's visible span. With shellCount 5 and 1022 shells alive, only 2 are launched.
    if (armed_ && !invisible) {
      const float life = Timeline().VisibleSpan();
      for (uint32_t i = 0; i < shells && emitters.size() < kMaxShells; ++i) LaunchShell(life);
      armed_ = false;
    }
    // Arming again while invisible makes the next visible phase launch again.
    if (invisible) armed_ = true;
    return;
  }
  // No shells asked for: nothing is launched (the interval would be endless).
  if (shells == 0 || !(clock >= nextLaunch_)) return;
  if (emitters.size() < kMaxShells) LaunchShell(kSteadyShellLife);
  // A shellCount of 4 spaces launches 0.125 s apart, so about four 0.5 s shells overlap. The
  // schedule moves on even when the cap blocked the launch.
  nextLaunch_ = clock + kSteadyShellLife / static_cast<float>(shells);
}

void DS_Firework::Fill(DS_ParticlesObj& obj) {
  const float k = Timeline().Intensity();
  const auto shells = static_cast<uint32_t>(emitters.size());
  // Shells take the first indices and sparks follow them. The total is capped at kMaxLayerQuads,
  // so any excess sparks at the end are not written.
  const auto total = static_cast<uint32_t>(std::min<size_t>(emitters.size() + particles.size(),
                                                            DS_ParticlesObj::kMaxLayerQuads));
  obj.ResizeLayer(kSparks, total);
  obj.ResizeLayer(kGlow, total);
  const float side = static_cast<float>(sparkSize.Value());
  // The glow side is glowFactor times sparkSize: 2.0 × 8 px gives 16 px.
  const float glow = glowFactor.Scaled() * side;
  if (obj.LockLayer(kSparks) && obj.LockLayer(kGlow)) {
    for (uint32_t i = 0; i < total; ++i) {
      const Particle& p = i < shells ? emitters[i] : particles[i - shells];
      ParticleQuad(obj, color, p, kSparks, i, side, k);
      ParticleQuad(obj, color2, p, kGlow, i, glow, k);
    }
  }
  obj.UnlockLayer(kSparks);
  obj.UnlockLayer(kGlow);
}

void DS_Firework::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  gw::DrawTwoLayerGlow(*this, renderContext, obj, kSparks, kGlow, CurrentFrame(0));
}
