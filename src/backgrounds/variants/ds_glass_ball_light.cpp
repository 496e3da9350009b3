/*
 * Draws a glass ball over the background picture: the picture, then an optional soft shadow quad,
 * then the ball quad through effect 140, which is given the inside, lens and shine pictures, a
 * Look vector, a tint and a glow. LayOutBall places both quads from the picture's size and runs
 * again when the device objects are made and when the picture changes. UpdateFrame advances a
 * phase shared by every instance and turns it into the scroll or sway that DrawBackground adds to
 * Look's horizontal centre.
 */
#include "backgrounds/variants/ds_glass_ball_light.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/current_device.h"
#include "backgrounds/effect_reference.h"
#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, DS_GlassBallLight)

using namespace gw::gfx;

namespace {

// Shared by every glass-ball background, so that balls on several screens move together.
float g_phase = 0;
// Time of the last advance; because it is shared, several balls updated with the same t advance
// the phase only once, since every later call finds t not greater than it.
float g_lastTime = 0;
bool g_phaseStarted = false;

// Fractional part in [0, 1), also for negative input: Fraction(-0.25) is 0.75.
float Fraction(float v) { return v - std::floor(v); }

// Frame 0 of a link's picture set, or null while no resource store is current.
gw::gfx::TexturePtr FirstFrame(const DS_FileLink3& link) {
  DS_DocResManager* store = CurrentResourceStore();
  return store != nullptr ? store->GetTextureSet(link)->Frame(0) : nullptr;
}

}  // namespace

float DS_GlassBallLight::Phase() { return g_phase; }

void DS_GlassBallLight::ResetPhase() {
  g_phase = 0;
  g_lastTime = 0;
  g_phaseStarted = false;
}

DS_GlassBallLight::DS_GlassBallLight() = default;
DS_GlassBallLight::~DS_GlassBallLight() = default;

void DS_GlassBallLight::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  shine.Serialize(ar, "shine");
  lens.Serialize(ar, "lens");
  shadow.Serialize(ar, "shadow");
  inside.Serialize(ar, "inside");
  gw::ArchiveSet(ar, "speedFactor", speedFactor);
  POINT p = position.Value();
  ar.Int32("x", p.x);
  ar.Int32("y", p.y);
  if (ar.IsReading()) position.Load(p);
  gw::ArchiveLoad(ar, "size", size);
  gw::ArchiveLoad(ar, "tintAmount", tintAmount);
  gw::ArchiveLoad(ar, "hideShadow", hideShadow);
  gw::ArchiveLoad(ar, "upright", upright);
  gw::ArchiveLoad(ar, "shiftX", shiftX);
  gw::ArchiveLoad(ar, "shiftY", shiftY);
  gw::ArchiveLoad(ar, "motion", motion);
  gw::ArchiveLoad(ar, "tintColor", tintColor);
  gw::ArchiveLoad(ar, "glowColor", glowColor);
  gw::SerializeLightPart(ar, *this);
}

void DS_GlassBallLight::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  shineTexture_ = FirstFrame(shine);
  lensTexture_ = FirstFrame(lens);
  shadowTexture_ = FirstFrame(shadow);
  insideTexture_ = FirstFrame(inside);
  gw::AcquireEffect(effect_, DS_HLSLEffectFile(u"common_res.dll", kBallEffect));
  ballQuad_ = gw::MakeStripQuad();
  shadowQuad_ = gw::MakeStripQuad();
  LayOutBall();
}

void DS_GlassBallLight::PrepareDeviceState() {
  DS_2D_Light::PrepareDeviceState();
  gw::AcquireEffect(effect_, DS_HLSLEffectFile(u"common_res.dll", kBallEffect));
}

void DS_GlassBallLight::OnPictureChanged() {
  DS_2D_Light::OnPictureChanged();
  LayOutBall();
}

void DS_GlassBallLight::LayOutBall() {
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  // Offsets and sizes far outside the picture are pulled in, so nothing overflows.
  const POINT p = position.Value();
  // The offset is clamped to ± the picture's size, so the centre stays within half a picture
  // beyond either edge.
  centreX_ = 0.5f * w + std::clamp(static_cast<float>(p.x), -w, w);
  centreY_ = 0.5f * h + std::clamp(static_cast<float>(p.y), -h, h);
  // Size is capped at 400 percent. Example: an 800 × 600 picture at size 100 gives r = 0.25 × 600
  // = 150, a diameter of 300, which is half the shorter side.
  radius_ = 0.25f * std::min(w, h) * std::min(size.Value(), 400u) / 100.0f;
  const float r = radius_;
  gw::FillStripRect(ballQuad_, centreX_ - r, centreY_ - r, centreX_ + r, centreY_ + r);
  // The shadow lies under the ball, flattened, a little to the right.
  gw::FillStripRect(shadowQuad_, centreX_ - 1.1f * r + 0.15f * r, centreY_ + 0.55f * r,
                    centreX_ + 1.1f * r + 0.15f * r, centreY_ + 1.25f * r);
}

void DS_GlassBallLight::UpdateFrame(float t) {
  DS_2D_Light::UpdateFrame(t);
  const int m = motion.Value();
  // Cleared on every frame, so a motion switched off leaves the inside at rest.
  scroll_ = 0;
  sway_ = 0;
  if (m == 0 || !std::isfinite(t)) return;
  // A clock that went back (a slide starting again) only restarts the step.
  if (g_phaseStarted && t > g_lastTime) {
    const float step = (t - g_lastTime) * speedFactor.Scaled() * 0.0625f;
    // The phase wraps at 4096; since 0.5 × 4096 is whole, frac(±0.5 P) is the same on both sides
    // of the wrap and neither scroll nor sway jumps.
    if (std::isfinite(step)) g_phase = std::fmod(g_phase + step, 4096.0f);
  }
  g_phaseStarted = true;
  g_lastTime = t;
  if (m == 1) scroll_ = Fraction(g_phase * -0.5f);
  if (m == 2) scroll_ = Fraction(g_phase * 0.5f);
  // A triangle wave of period 2 in P: P = 0 gives 1, P = 1 gives -1, P = 2 gives 1 again.
  if (m == 3) sway_ = 2.0f * std::fabs(2.0f * Fraction(g_phase * 0.5f) - 1.0f) - 1.0f;
}

void DS_GlassBallLight::DrawBackground(bool keepTarget) {
  DS_2D_Light::DrawBackground(keepTarget);
  Device* device = gw::CurrentDevice();
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  if (device == nullptr || radius_ <= 0 || w <= 0 || h <= 0) return;
  // The shadow takes the texture's own colour and alpha alone, and the saved device state is put
  // back after it.
  if (hideShadow.Value() == 0 && shadowTexture_ && shadowQuad_.vertices && SetViewTransforms(shadowQuad_.world)) {
    const DeviceState saved = device->State();
    device->SetBlend(BlendState::Alpha());
    TextureStageState stage = saved.stages[0];
    stage.colorOp = TextureOp::SelectArg1;
    stage.colorArg1 = TextureArg::Texture;
    stage.alphaOp = TextureOp::SelectArg1;
    stage.alphaArg1 = TextureArg::Texture;
    device->SetTextureStage(0, stage);
    device->SetSampler(0, SamplerState::LinearClamp());
    device->SetTexture(0, shadowTexture_);
    device->SetVertexSource(shadowQuad_.vertices, kVertexPT);
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device->SetState(saved);
  }
  // Without its own inside picture the ball refracts the background picture.
  const gw::gfx::TexturePtr content = insideTexture_ ? insideTexture_ : quad_.texture;
  if (!effect_ || !content || !lensTexture_ || !shineTexture_) return;
  // Where the ball's centre lies on the inside picture, and how far the lens reaches on it.
  const float reach = (upright.Value() != 0 ? 1.0f : -1.0f) * 1.6f;
  // Look holds the centre in texture units, shifted by the motion and by shift ÷ 1000, then the
  // reach on each axis; a negative reach turns the inside over. Example: r = 150 on an 800-wide
  // picture, not upright, gives -1.6 × 150 ÷ 800 = -0.3.
  const float look[4] = {centreX_ / w + scroll_ + 0.1f * sway_ + shiftX.Value() / 1000.0f,
                         centreY_ / h + shiftY.Value() / 1000.0f, reach * radius_ / w, reach * radius_ / h};
  // Capped at 100 percent and passed as Tint's fourth component.
  const float tintShare = std::min(tintAmount.Value(), 100u) / 100.0f;
  const D3DXVECTOR3 tint = tintColor.ToShader(), glow = glowColor.ToShader();
  const float tintValue[4] = {tint.x, tint.y, tint.z, tintShare};
  const float glowValue[3] = {glow.x, glow.y, glow.z};
  effect_->SetTexture("Inside", content);
  effect_->SetTexture("Lens", lensTexture_);
  effect_->SetTexture("Shine", shineTexture_);
  effect_->SetFloatArray("Look", look, 4);
  effect_->SetFloatArray("Tint", tintValue, 4);
  effect_->SetFloatArray("Glow", glowValue, 3);
  effect_->SetTechnique("Ball");
  DrawWithEffect(ballQuad_, effect_.get());
}

bool DS_GlassBallLight::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }
