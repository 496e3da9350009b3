/*
 * Draws scrolling, coloured fire over an 8 x 8 cell grid laid across the region. BindResources
 * must run before drawing: it binds the effect and mask through the base, takes the first frames
 * of the pattern and noise links as textures, and builds the grid with tiling-scaled pattern
 * coordinates. Each frame, RenderEffect fills every shader parameter through SetFireParameters and
 * then draws the grid with "Main". A scene-reading fire first copies the scene with "Copy".
 */
#include "areafx/ds_fire_fx.h"

#include <cmath>

#include "areafx/kind_defaults.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "slideshow/screen_view.h"

DS_FireFX::DS_FireFX() {
  speed.SetScale(0.02f, 0.0f);
  speed.Load(50);
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kEffectNumber));
}

DS_FireFX::DS_FireFX(const DS_FireFX& other)
    : DS_FX_Constructor(other),
      flameColor(other.flameColor),
      baseColor(other.baseColor),
      storedInteger(other.storedInteger),
      pattern(other.pattern),
      noise(other.noise),
      density(other.density),
      brightness(other.brightness),
      tiling(other.tiling),
      patternTexture_(other.patternTexture_),
      noiseTexture_(other.noiseTexture_) {}

DS_FireFX::~DS_FireFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FireFX::Clone() const { return std::make_unique<DS_FireFX>(*this); }

void DS_FireFX::Serialize(gw::Archive& ar, uint32_t version) {
  // Version 1 stores nothing of the fire's own, so its members keep their constructor defaults.
  // Only version 2 reads region and regionFlag here, interleaved with the fire's members.
  if (version >= 2) {
    // Version 2 kept the region and its flag inside the fire's own block.
    if (version == 2) gw::ArchiveLoad(ar, "region", region);
    gw::ArchiveLoad(ar, "flameColor", flameColor);
    gw::ArchiveLoad(ar, "baseColor", baseColor);
    gw::ArchiveLoad(ar, "storedInteger", storedInteger);
    pattern.Serialize(ar, "pattern");
    noise.Serialize(ar, "noise");
    if (version == 2) gw::ArchiveLoad(ar, "regionFlag", regionFlag);
    gw::ArchiveSet(ar, "density", density);
    gw::ArchiveSet(ar, "brightness", brightness);
    gw::ArchiveSet(ar, "tiling", tiling);
  }
  SerializeFxBlock(ar);
}

void DS_FireFX::BindResources(const gw::PaintSurface* surface) {
  DS_FX_Constructor::BindResources(surface);
  patternTexture_ = gw::areafx::FirstFrame(pattern);
  noiseTexture_ = gw::areafx::FirstFrame(noise);
  // The base's binding comes first because SetFireParameters and the draws need the effect. The
  // grid must exist before BuildRegionMesh, which returns without a vertex buffer.
  MakeRegionGrid(kGridCells);
  BuildRegionMesh();
}

void DS_FireFX::BuildRegionMesh() {
  const float t = tiling.Scaled();
  // A zero, negative or non-finite tiling falls back to 1. Example: tiling 2 gives across = 0.5,
  // so the pattern's u runs from 0 to 0.5 across the region.
  const float across = std::isfinite(t) && t > 0 ? 1.0f / t : 1.0f;
  const gw::Vec2 uv[4] = {{0, 0}, {0, 1}, {across, 0}, {across, 1}};
  FillRegionGrid(uv);
}

void DS_FireFX::SetFireParameters(DS_ABRender& renderContext) {
  if (!Effect()) return;
  gw::effect::Effect& fx = *Effect();
  if (const gw::ScreenView* view = gw::CurrentScreenView()) {
    const gw::Matrix viewProj = view->Placement() * view->Projection();
    fx.SetMatrix("WorldViewProj", RegionMesh().world * viewProj);
    fx.SetMatrix("ViewProj", viewProj);
    // Inside a scene target the picture fills the target; on the screen it covers the
    // placed part of it.
    float sx = 1, sy = 1;
    if (!view->InTexture() && view->TargetWidth() > 0 && view->TargetHeight() > 0) {
      sx = view->Placed().Width() / static_cast<float>(view->TargetWidth());
      sy = view->Placed().Height() / static_cast<float>(view->TargetHeight());
    }
    SetFloats("bg_scale_factor", {sx, sy});
  }
  SetTexture("Noise", noiseTexture_);
  SetTexture("Pattern", patternTexture_);
  const float p = speed.Position();
  // The three noise offsets scroll vertically at different rates of the same clock: position 1
  // gives 1.3, 2.1 and 2.3.
  SetFloats("c11", {0, 1.3f * p});
  SetFloats("c12", {0, 2.1f * p});
  SetFloats("c13", {0, 2.3f * p});
  const D3DXVECTOR3 base = baseColor.ToShader(), flame = flameColor.ToShader();
  SetFloats("ColorK1", {base.x, base.y, base.z});
  // ColorK2 holds the flame colour minus the base colour, per channel.
  SetFloats("ColorK2", {flame.x - base.x, flame.y - base.y, flame.z - base.z});
  SetTexture("Mask", mask_);
  SetTexture("Background", renderContext.SceneTexture());
  const float intensity = Timeline().Intensity();
  SetFloats("Brightness", {BrightnessParameter(brightness.Scaled(), intensity)});
  // Example: intensity 0.5 and scaled brightness 0.3 give Brightness 0.075. Density with scaled
  // value 0 gives -0.5; intensity 0 always gives Density -1.
  SetFloats("Density", {DensityParameter(density.Scaled(), intensity)});
  // The picture size lets the grid's vertices find their place on the mask.
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  SetFloats("PictureSize", {size.x, size.y});
}

void DS_FireFX::RenderEffect(DS_ABRender& renderContext) {
  if (!Effect()) return;
  SetFireParameters(renderContext);
  // The copy lays the unchanged scene down first; "Main" then draws only over the region grid, and
  // only when the grid has a vertex buffer.
  if (readsScene.Value() != 0) {
    SetTechnique("Copy");
    renderContext.DrawWithEffect(renderContext.BackgroundQuad(), Effect().get());
  }
  SetTechnique("Main");
  if (RegionMesh().vertices) renderContext.DrawIndexedWithEffect(RegionMesh(), Effect().get());
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FireFX)
