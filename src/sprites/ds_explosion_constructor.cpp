/*
 * Drives one explosion sprite whose look comes from a noise shader. LoadEffect fetches the
 * textures and, only on its first call, starts the noise offsets. UpdateSprite advances the drift
 * and resets the noise while the timeline is invisible. It renews the offsets when the sprite
 * clock enters a new whole second and sizes the sprite by the timeline state. ApplyEffect then
 * passes offsets, drift, colours and fade phases to the shader, while SeededPair makes seeded
 * renewals reproducible.
 */
#include "sprites/ds_explosion_constructor.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/ds_abrender.h"
#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"

namespace {

constexpr char16_t kModule[] = u"common_res.dll";

// The first texture of `link`'s set in the current store, or none.
gw::gfx::TexturePtr FirstTexture(const DS_ImageFileLink& link) {
  // No store, no texture set or an empty one gives a null texture.
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return nullptr;
  const DS_DocResManager::TextureSetRef set = store->GetTextureSet(link);
  return set && !set->empty() ? set->textures.front() : nullptr;
}

// The timeline's states.
constexpr int kInvisible = 1, kFadingIn = 2, kFadingOut = 3;

// NaN fails i > 0 and so becomes 0.
float ClampedIntensity(float i) { return i > 0 ? (i < 1 ? i : 1.0f) : 0.0f; }

}  // namespace

DS_ExplosionConstructor::DS_ExplosionConstructor() {
  spriteSize.Load(250);
  clockSpeed.Load(100);
  effectFile.Load(gw::KeyFromModule(kModule, kEffect));
  image.Load(gw::KeyFromModule(kModule, kGradientPicture));
  secondImage.Load(gw::KeyFromModule(kModule, kNoisePicture));
}

DS_ExplosionConstructor::DS_ExplosionConstructor(const DS_ExplosionConstructor& other)
    : DS_StatBaseFXCtrl(other),
      noise1(other.noise1),
      noise2(other.noise2),
      noise3(other.noise3),
      driftDirection(other.driftDirection),
      driftSpeed(other.driftSpeed),
      seed(other.seed),
      randomSwitch(other.randomSwitch),
      color2(other.color2),
      offsets_(other.offsets_),
      renewals_(other.renewals_),
      lastWhole_(other.lastWhole_),
      noiseStarted_(other.noiseStarted_),
      gradient_(other.gradient_),
      noise_(other.noise_) {}

DS_ExplosionConstructor::~DS_ExplosionConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_ExplosionConstructor::Clone() const {
  return std::make_unique<DS_ExplosionConstructor>(*this);
}

void DS_ExplosionConstructor::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveSet(ar, "noise1", noise1);
  gw::ArchiveSet(ar, "noise2", noise2);
  gw::ArchiveSet(ar, "noise3", noise3);
  gw::ArchiveLoad(ar, "driftDirection", driftDirection);
  gw::ArchiveSet(ar, "driftSpeed", driftSpeed);
  uint32_t extra[5] = {0, 0, 0, 0, 0};
  // The five extra values exist only when reading a version 1 block; current blocks have none.
  const bool oldLayout = ar.IsReading() && version == 1;
  if (oldLayout) {
    for (uint32_t& e : extra) ar.UInt32("extra", e);
  }
  gw::ArchiveLoad(ar, "seed", seed);
  gw::ArchiveLoad(ar, "randomSwitch", randomSwitch);
  gw::ArchiveLoad(ar, "color2", color2);
  SerializeStatFxBlock(ar);
  if (oldLayout) {
    // The timeline is read with the base block, so its fades are set after it.
    const uint64_t fade = (uint64_t{extra[3]} + extra[4]) / 10;
    Timeline().fadeIn.Load(static_cast<unsigned>(fade));
    Timeline().fadeOut.Load(static_cast<unsigned>(fade));
  }
}

void DS_ExplosionConstructor::LoadEffect() {
  DS_StatBaseFXCtrl::LoadEffect();
  gradient_ = FirstTexture(image);
  noise_ = FirstTexture(secondImage);
  // The first offsets once; loading again after a device reset keeps the noise running.
  if (!noiseStarted_) {
    noiseStarted_ = true;
    ResetNoise();
    RenewNoise();
  }
}

void DS_ExplosionConstructor::RestartTimeline() {
  DS_StatBaseFXCtrl::RestartTimeline();
  // Resetting the last whole second lets renewals resume as the restarted clock passes 1, 2 and so
  // on.
  lastWhole_ = 0;
}

void DS_ExplosionConstructor::ResetNoise() {
  offsets_ = {};
  // 1 so that the next seeded renewal draws the first pair again.
  renewals_ = 1;
  driftSpeed.SetPosition(0);
}

void DS_ExplosionConstructor::SeededPair(uint32_t seedValue, uint32_t k, float& x, float& y) {
  // Jump the generator over the first k - 1 pairs (2 (k - 1) steps of
  // s = s x 214013 + 2531011), then draw the k-th pair as rand() would.
  uint64_t steps = k > 0 ? 2 * (uint64_t{k} - 1) : 0;
  uint32_t mul = 1, add = 0;           // the composed step so far: s -> mul s + add
  uint32_t powMul = 214013u, powAdd = 2531011u;  // the step applied 2^i times
  // Each set bit of steps composes in the step applied 2^i times, with uint32 wraparound as
  // arithmetic modulo 2^32. For k = 3, steps is 4, so mul and add become the step applied four
  // times and the two draws give the third pair. k = 0 and k = 1 both give the first pair.
  while (steps != 0) {
    if ((steps & 1) != 0) {
      // Applying the powered step after the current one: s -> powMul (mul s + add) + powAdd.
      add = add * powMul + powAdd;
      mul = mul * powMul;
    }
    // Composing the powered step with itself doubles its count: the multiplier squared, the adder
    // a m + a.
    powAdd = powAdd * powMul + powAdd;
    powMul = powMul * powMul;
    steps >>= 1;
  }
  gw::srand(seedValue * mul + add);
  x = gw::randf(0, 1);
  y = gw::randf(0, 1);
}

void DS_ExplosionConstructor::RenewNoise() {
  offsets_.oldX = offsets_.newX;
  offsets_.oldY = offsets_.newY;
  if (randomSwitch.Value() != 0) {
    offsets_.newX = gw::randf(0, 1);
    offsets_.newY = gw::randf(0, 1);
    return;
  }
  SeededPair(seed.Value(), renewals_, offsets_.newX, offsets_.newY);
  if (renewals_ != UINT32_MAX) ++renewals_;
}

void DS_ExplosionConstructor::InitSprite(Sprite& s) {
  s.position = position.Value();
  s.halfWidth = s.halfHeight = 0;
}

void DS_ExplosionConstructor::UpdateSprite(Sprite& s) {
  driftSpeed.Advance(spriteClock);
  const int state = Timeline().CurrentState();
  const float intensity = ClampedIntensity(Timeline().Intensity());
  // Reset on every invisible frame, so the next appearance starts again at renewal 1 with drift 0.
  if (state == kInvisible) ResetNoise();

  const float whole = std::floor(spriteClock);
  // One renewal per new whole second: 2.98 then 3.01 renews once, and a jump over several seconds
  // also renews only once.
  if (whole > lastWhole_) {
    lastWhole_ = whole;
    RenewNoise();
  } else if (whole < lastWhole_) {
    lastWhole_ = whole;  // the clock went back
  }

  s.position = position.Value();
  float size = 1;
  if (state == kFadingIn) {
    // The flash saturates at intensity 0.2; at intensity 0.5 the phase is 1 and the size factor
    // 0.625.
    s.phase = std::min(1.0f, 5 * intensity);
    size = 0.25f + 0.75f * intensity;
  }
  // The size is halved as an integer first: 250 / 2 = 125, times 0.625 gives 78.125.
  const float half = static_cast<float>(spriteSize.Value() / 2) * size;
  s.halfWidth = s.halfHeight = state == kInvisible ? 0.0f : half;
  s.axisU = {1, 0, 0};
  s.axisV = {0, 1, 0};
  SpriteColor(s);
}

bool DS_ExplosionConstructor::ApplyEffect(DS_ABRender& /*renderContext*/, ParticleGeomArray& /*sprites*/) {
  gw::effect::Effect* fx = Effect().get();
  if (fx == nullptr) return false;
  const int state = Timeline().CurrentState();
  const float intensity = ClampedIntensity(Timeline().Intensity());
  fx->SetTexture("GradientTex", gradient_);
  fx->SetTexture("NoiseTex", noise_);
  const D3DXVECTOR3 c1 = color.ToShader(), c2 = color2.ToShader();
  const float color1[3] = {c1.x, c1.y, c1.z}, color2v[3] = {c2.x, c2.y, c2.z};
  fx->SetFloatArray("color1", color1, 3);
  fx->SetFloatArray("color2", color2v, 3);
  const float drift = driftSpeed.Position();
  // The shift runs against driftDirection and is added to both pairs, so the cross-fade stays
  // aligned.
  const float dx = -driftDirection.Direction().x * drift, dy = -driftDirection.Direction().y * drift;
  const float shift[4] = {offsets_.oldX + dx, offsets_.oldY + dy, offsets_.newX + dx, offsets_.newY + dy};
  fx->SetFloatArray("noise_shift", shift, 4);
  const float params[3] = {noise1.Scaled(), noise2.Scaled(), noise3.Scaled()};
  fx->SetFloatArray("noise_params", params, 3);
  // At clock 3.25 the shader gets (0.25, 0.75).
  const float frac = spriteClock - std::floor(spriteClock);
  const float time[2] = {frac, 1 - frac};
  fx->SetFloatArray("time", time, 2);
  // phase_3rd goes from (0, 1) to (1, 0) as a fade-out's intensity falls; phase_1st falls from 2
  // to 0 as a fade-in's intensity rises.
  const float f = state == kFadingOut ? 1 - intensity : 0.0f;
  const float third[2] = {f, 1 - f};
  fx->SetFloatArray("phase_3rd", third, 2);
  fx->SetFloat("phase_1st", state == kFadingIn ? 2 * (1 - intensity) : 0.0f);
  fx->SetTechnique("Main");
  return true;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_ExplosionConstructor)
