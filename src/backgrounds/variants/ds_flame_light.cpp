/*
 * Draws a flame background: the plain background's picture with a band of fire drawn by the fire's
 * effect, and optionally a heat-haze pass that sends the finished frame through a bump-map
 * distortion effect. CreateDeviceObjects builds the fire and haze strip quads, fetches the bump
 * texture and the haze effect, and sets showHeatHaze to 0 when either is missing.
 * PrepareDeviceState puts back fixed device state after a reset and acquires the effect again.
 * Each frame, UpdateFrame advances the fire and the haze, DrawBackground draws the picture and the
 * fire, and EndFrame passes the scene through the haze before the border bars are drawn.
 */
#include "backgrounds/variants/ds_flame_light.h"

#include <cmath>

#include "backgrounds/current_device.h"
#include "backgrounds/effect_reference.h"
#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, DS_FlameLight)

using namespace gw::gfx;

DS_FlameLight::DS_FlameLight() {
  fire.pattern.Load({u"common_res.dll", kFlamePicture});
  fire.noise.Load({u"common_res.dll", kFireNoise});
}

DS_FlameLight::~DS_FlameLight() = default;

void DS_FlameLight::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "showFire", showFire);
  gw::ArchiveLoad(ar, "showHeatHaze", showHeatHaze);
  gw::ArchiveLoad(ar, "fireOffset", fireOffset);
  // Version 1 archives keep the fire speed at the top level; from version 2 on it is read with the
  // fire object further down.
  if (version < 2) gw::ArchiveSet(ar, "fireSpeed", fire.speed);
  hazeBump.Serialize(ar, "hazeBump");
  hazeEffectFile.Serialize(ar, "hazeEffect");
  gw::ArchiveSet(ar, "hazeSpeed", hazeSpeed);
  gw::ArchiveSet(ar, "hazeStrength", hazeStrength);
  gw::ArchiveSet(ar, "hazeBumpScale", hazeBumpScale);
  if (version >= 2) {
    gw::FixedObject(ar, "fire", fire);
  } else {
    // Version 1 kept two flame pictures of its own; the fire's links replaced them.
    DS_FileLink3 dropped;
    // The old links are read into a local and discarded, which keeps the reading of later fields
    // in step.
    dropped.Serialize(ar, "oldFlame1");
    dropped.Serialize(ar, "oldFlame2");
  }
  gw::SerializeLightPart(ar, *this);
}

void DS_FlameLight::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  fireQuad_ = gw::MakeStripQuad();
  hazeQuad_ = gw::MakeStripQuad();
  DS_DocResManager* store = CurrentResourceStore();
  // Without a store there is no bump texture, so the haze is turned off just below.
  bumpTexture_ = store != nullptr ? store->GetTextureSet(hazeBump)->Frame(0) : nullptr;
  const bool haveEffect = gw::AcquireEffect(hazeEffect_, hazeEffectFile);
  if (!haveEffect || !bumpTexture_) showHeatHaze.Sync(0);
  // The quads must exist before this fills them to the picture's size.
  OnPictureChanged();
  fire.BindResources(nullptr);
}

void DS_FlameLight::PrepareDeviceState() {
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  RasterState raster = device->State().raster;
  raster.cull = CullMode::None;
  device->SetRaster(raster);
  device->SetTransform(TransformKind::World, gw::MatrixIdentity());
  TextureStageState stage0 = TextureStageState::Default(0);
  stage0.colorOp = TextureOp::SelectArg1;
  stage0.colorArg1 = TextureArg::Texture;
  stage0.colorArg2 = TextureArg::Diffuse;
  device->SetTextureStage(0, stage0);
  TextureStageState stage1 = TextureStageState::Default(1);
  stage1.texCoordIndex = 1;
  device->SetTextureStage(1, stage1);
  // Samplers 1 to 3 mirror, while sampler 0 clamps.
  for (int i = 1; i < 4; ++i) device->SetSampler(i, SamplerState::LinearMirror());
  device->SetSampler(0, SamplerState::LinearClamp());
  device->SetBlend(BlendState::Alpha());
  device->SetDepth({false, false, CompareFunc::LessEqual});
  // The store's effects and paint surfaces come back from a device loss only when told;
  // without this a reset on a flame slide would leave every effect of the slide drawing
  // nothing. Acquiring again gives the same effect unless a link changed.
  if (DS_DocResManager* store = CurrentResourceStore()) store->OnDeviceReset();
  gw::AcquireEffect(hazeEffect_, hazeEffectFile);
  SetScreenSize(targetWidth_, targetHeight_);
  CreateSceneTargets();
}

void DS_FlameLight::EndFrame(bool keepTarget) {
  if (showHeatHaze.Value() == 1) {
    // The frame so far is in the current scene target; it goes to the screen through the
    // haze. Without scene targets (a zero-sized back buffer) it is already on the screen.
    const TexturePtr scene = InSceneTexture() ? EndSceneTexture(false) : CurrentSceneTarget();
    if (scene && hazeEffect_ && bumpTexture_) {
      hazeEffect_->SetTexture("SceneTex", scene);
      hazeEffect_->SetTexture("Bumpmap", bumpTexture_);
      hazeEffect_->SetTechnique("BumpmapDistortLow2");
      DrawWithEffect(hazeQuad_, hazeEffect_.get());
    } else {
      // Without the effect or the bump map, the scene is drawn unchanged so that the frame still
      // reaches the screen.
      gw::DrawSceneUnchanged(*this, scene);
    }
  }
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  RasterState raster = device->State().raster;
  raster.cull = CullMode::None;
  device->SetRaster(raster);
  DS_2D_Light::EndFrame(keepTarget);
  device->SetBlend(BlendState::Alpha());
}

void DS_FlameLight::DrawBackground(bool /*keepTarget*/) {
  // Always clears the target, whatever keepTarget says.
  DS_2D_Light::DrawBackground(false);
  // With the fire off or no fire effect loaded, only the picture is drawn.
  if (showFire.Value() == 0 || !fire.Effect()) return;
  fire.SetFireParameters(*this);
  fire.SetTechnique("AsEffect");
  DrawWithEffect(fireQuad_, fire.Effect().get());
}

void DS_FlameLight::UpdateFrame(float t) {
  fire.UpdateEffect(t);
  DS_2D_Light::UpdateFrame(t);
  hazeSpeed.Advance(t);
  ComputeHaze();
  // Without a haze effect the values are still computed, but nothing receives them.
  if (!hazeEffect_) return;
  hazeEffect_->SetFloat("stenght", haze_.strength);
  hazeEffect_->SetFloatArray("Offset", haze_.offset, 2);
  hazeEffect_->SetFloatArray("bump_scale", haze_.bumpScale, 2);
}

// Strength is 5% of the scaled setting, so a setting scaling to 2 gives 0.1. The offset moves
// diagonally as (p, -p). The vertical bump scale is multiplied by the picture's aspect: for a
// 1000x500 picture with b = 4, the scale is (4, 2).
void DS_FlameLight::ComputeHaze() {
  const float p = hazeSpeed.Position();
  const float b = hazeBumpScale.Scaled();
  haze_.strength = hazeStrength.Scaled() * 0.05f;
  haze_.offset[0] = p;
  haze_.offset[1] = -p;
  haze_.bumpScale[0] = b;
  haze_.bumpScale[1] = b * hazeAspect_;
}

// The haze and the fire move every frame, so the whole view is reported as animated.
bool DS_FlameLight::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }

void DS_FlameLight::OnPictureChanged() {
  DS_2D_Light::OnPictureChanged();
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  // A zero-width picture gets an aspect of 1 instead of a division by zero.
  hazeAspect_ = w > 0 ? h / w : 1.0f;
  gw::FillStripRect(hazeQuad_, 0, 0, w, h);
  // The band's lower edge is at the picture height shifted by fireOffset steps, and its top lies
  // one band height above that. With fireOffset 0, y1 equals h.
  const float y1 = (1.0f + kOffsetStep * static_cast<float>(fireOffset.Value())) * h;
  const float y0 = y1 - kBandHeight * h;
  gw::FillStripQuad(fireQuad_, {{0, y0, 0, kFireTopV}, {w, y0, 1, kFireTopV}, {0, y1, 0, kFireBottomV},
                                {w, y1, 1, kFireBottomV}});
}
