/*
 * Runs falling stars on a rectangular-region generator. Each Update advances the base clock and
 * processes, emits trail particles along the living stars, births a random number of new stars and
 * writes four quad layers. The stars are the emitters list, each with an age limit, motion, spin
 * and two alpha fades; the trail is the particles list. Draw puts stars and trail into one
 * render-target texture, flips to put the glows into the other, then composes both with the scene
 * through the "Main" technique. BindResources empties the star list and sets four layers, so it
 * must come before Update and Draw.
 */
#include "particles/ds_falling_stars.h"

#include <algorithm>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "base/random.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_processes.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace {

// These values index the layers and also the texture sets, since Draw passes the layer to
// CurrentFrame.
enum Layer : uint32_t { kStars = 0, kTrail = 1, kStarGlow = 2, kTrailGlow = 3, kLayerCount = 4 };

}  // namespace

// The inherited settings get this kind's scales before anything is read: lifetime and size by
// 0.01, rate by 2, each with a second argument of 0.
DS_FallingStars::DS_FallingStars() {
  lifetime.SetScale(0.01f, 0.0f);
  rate.SetScale(2.0f, 0.0f);
  size.SetScale(0.01f, 0.0f);
}

DS_FallingStars::DS_FallingStars(const DS_FallingStars& other)
    : DS_ParticleRctRgnGenerator(other),
      starSpeed(other.starSpeed),
      starRate(other.starRate),
      starDirection(other.starDirection),
      starSize(other.starSize),
      glowFactor(other.glowFactor),
      holdTime(other.holdTime),
      fadeInTime(other.fadeInTime),
      fadeOutTime(other.fadeOutTime) {}

DS_FallingStars::~DS_FallingStars() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FallingStars::Clone() const { return std::make_unique<DS_FallingStars>(*this); }

void DS_FallingStars::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "starSpeed", starSpeed);
  gw::ArchiveSet(ar, "starRate", starRate);
  // starDirection is streamed through its MediaParamT<unsigned> base, as a single value.
  gw::ArchiveLoad(ar, "starDirection", static_cast<MediaParamT<unsigned>&>(starDirection));
  gw::ArchiveLoad(ar, "starSize", starSize);
  gw::ArchiveSet(ar, "glowFactor", glowFactor);
  gw::ArchiveSet(ar, "holdTime", holdTime);
  gw::ArchiveSet(ar, "fadeInTime", fadeInTime);
  gw::ArchiveSet(ar, "fadeOutTime", fadeOutTime);
  // The region fields come after the eight star settings in the stream.
  SerializeRegionFields(ar);
}

void DS_FallingStars::BindResources(DS_ParticlesObj& particlesObj) {
  DS_ParticleRctRgnGenerator::BindResources(particlesObj);
  // The result is not checked here; Draw calls AcquireRenderTarget again and draws directly when
  // it fails.
  AcquireRenderTarget();
  // After binding, the only stars are those that BirthStars adds.
  emitters.clear();
  particlesObj.SetLayerCount(kLayerCount);
}

void DS_FallingStars::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  DS_ParticleRctRgnGenerator::Update(objectTime, particlesObj);
  const float clock = Clock();
  // Trails are emitted before births, so a star born in this Update gets no trail until the next
  // one.
  EmitAlongEmitters(clock);
  BirthStars(clock);
  Fill(particlesObj);
}

void DS_FallingStars::BirthStars(float clock) {
  // The count is widened to 64 bits, so neither the doubling nor d + 1 can overflow. A count of 3
  // gives d = 6 and n drawn from 0..6, which averages 3 when rand() is even over that range.
  const int64_t d = int64_t{starRate.Count(clock)} * 2;
  if (d < 0) return;  // a clock that went back
  const int64_t n = gw::rand() % (d + 1);
  // The size is checked before each star, so n is cut short once kMaxStars stars are alive.
  for (int64_t i = 0; i < n && emitters.size() < kMaxStars; ++i) AddStar();
}

void DS_FallingStars::AddStar() {
  Particle& star = emitters.emplace_back(region.RandomPoint());
  // A star starts invisible, and the first PFade raises its alpha.
  star.Alpha() = 0.0f;
  // The start angle is random between 0 and 2π, from rand() over kRandMax.
  star.Angle() = 2 * gw::kPi * static_cast<float>(gw::rand()) / static_cast<float>(gw::kRandMax);
  const float fadeIn = fadeInTime.Scaled(), hold = holdTime.Scaled(), fadeOut = fadeOutTime.Scaled();
  const float speed = starSpeed.Scaled();
  const gw::Vec4& dir = starDirection.Direction();
  // The age span is the sum of the three times: 0.5 + 2 + 1 gives 3.5 s, the span that the two
  // fades below cover end to end.
  star.Add<PAgeConst>(fadeIn + hold + fadeOut);
  // The velocity is the direction scaled by speed, with the sign of y flipped, and there is no
  // acceleration.
  star.Add<PKinetic>(D3DXVECTOR3{dir.x * speed, -dir.y * speed, dir.z * speed}, D3DXVECTOR3{});
  star.Add<PFade>(Particle::kAlpha, 0.0f, fadeIn, 1.0f);
  // Spin follows speed: a speed of 100 gives a spin of 0.2, with a random sign.
  const float spin = speed * 0.002f;
  star.Add<PSpin>(gw::rand() % 2 != 0 ? -spin : spin);
  // The fade-out starts when the hold ends and runs to the end of the span with a delta of -1,
  // taking alpha from 1 back down.
  star.Add<PFade>(Particle::kAlpha, fadeIn + hold, fadeIn + hold + fadeOut, -1.0f);
}

// Each layer is sized to the current star or trail count. Then each star writes a rotated quad and
// a glow quad at the same index, and each trail particle does the same; the timeline intensity k
// scales all of them.
void DS_FallingStars::Fill(DS_ParticlesObj& obj) {
  const float k = Timeline().Intensity();
  const auto stars = static_cast<uint32_t>(emitters.size());
  const auto trail = static_cast<uint32_t>(particles.size());
  obj.ResizeLayer(kStars, stars);
  obj.ResizeLayer(kStarGlow, stars);
  obj.ResizeLayer(kTrail, trail);
  obj.ResizeLayer(kTrailGlow, trail);
  const float side = static_cast<float>(starSize.Value());
  const float glow = glowFactor.Scaled();
  // Both layers are unlocked whatever the locks returned; a failed lock only skips the writes for
  // that pair.
  if (obj.LockLayer(kStars) && obj.LockLayer(kStarGlow)) {
    for (uint32_t i = 0; i < stars; ++i) {
      RotatedParticleQuad(obj, color, emitters[i], i, side, side, k);
      ParticleQuad(obj, color2, emitters[i], kStarGlow, i, glow * side, k);
    }
  }
  obj.UnlockLayer(kStars);
  obj.UnlockLayer(kStarGlow);
  if (obj.LockLayer(kTrail) && obj.LockLayer(kTrailGlow)) {
    // Trail quads are size.Scaled() times the star side: 0.3 × 20 px gives 6 px, and the glow quad
    // is glow × 6.
    const float e = size.Scaled() * side;
    for (uint32_t i = 0; i < trail; ++i) {
      ParticleQuad(obj, color, particles[i], kTrail, i, e, k);
      ParticleQuad(obj, color2, particles[i], kTrailGlow, i, glow * e, k);
    }
  }
  obj.UnlockLayer(kTrail);
  obj.UnlockLayer(kTrailGlow);
}

void DS_FallingStars::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  gw::effect::Effect* fx = effect_.get();
  gw::gfx::Device* device = gw::CurrentDevice();
  if (fx == nullptr || device == nullptr || !AcquireRenderTarget()) {
    // Without the effect or a render target, the layers are drawn with no effect: the glows first,
    // so stars and trail lie over them.
    for (uint32_t layer : {kStarGlow, kTrailGlow, kTrail, kStars}) {
      DrawLayerQuads(renderContext, obj, layer, nullptr, CurrentFrame(layer));
    }
    return;
  }
  gw::ParticleRenderTarget& target = *renderTarget_;
  const gw::gfx::TexturePtr previous = device->RenderTarget();
  const gw::gfx::TexturePtr first = target.Current();
  // If the first texture cannot be set as the target, nothing is drawn this frame.
  if (!device->SetRenderTarget(first)) return;
  fx->SetTechnique("BlendMask_Max");
  renderContext.PushTarget(first, 3);
  device->Clear(gw::gfx::kClearTarget, 0x00000000u);
  // Each layer binds its own texture-set frame as Texture1 before its quads are drawn.
  auto draw = [&](uint32_t layer) {
    const gw::gfx::TexturePtr texture = CurrentFrame(layer);
    fx->SetTexture("Texture1", texture);
    DrawLayerQuads(renderContext, obj, layer, fx, texture);
  };
  draw(kStars);
  draw(kTrail);
  // The glows go into the second texture; the first stays as it is.
  target.Flip();
  const gw::gfx::TexturePtr second = target.Current();
  device->SetRenderTarget(second);
  device->Clear(gw::gfx::kClearTarget, 0xFF000000u);
  device->Clear(gw::gfx::kClearTarget, 0x00000000u);
  draw(kTrailGlow);
  draw(kStarGlow);
  // The device's previous target comes back before the context pops, so the composition below goes
  // where drawing went before.
  device->SetRenderTarget(previous);
  renderContext.PopTarget();

  // The composition reads the scene, the glows (second texture) and the stars with the trail
  // (first texture).
  fx->SetTechnique("Main");
  fx->SetTexture("Texture1", renderContext.SceneTexture());
  fx->SetTexture("Texture2", second);
  fx->SetTexture("Texture3", first);
  renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FallingStars)
