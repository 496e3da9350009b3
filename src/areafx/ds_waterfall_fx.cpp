/*
 * Draws a stream over the region mesh. BindResources sizes the layer list, capped at kMaxLayers,
 * fetches the noise texture and builds the mesh. UpdateEffect derives each layer's shift and fade,
 * and the noise scroll, from the speed position. RenderEffect may copy the scene through, then
 * draws one noise pass and one "ColorWaves" pass per layer. A hidden stream, a missing mesh and a
 * zero noise amplitude each cut part of this short.
 */
#include "areafx/ds_waterfall_fx.h"

#include <algorithm>
#include <cmath>

#include "areafx/kind_defaults.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_WaterfallFX::DS_WaterfallFX() {
  gw::areafx::SetDefault(speed, 0, 0.02f);
  gw::areafx::SetDefault(amount, 0, 0.004f);
}

DS_WaterfallFX::DS_WaterfallFX(const DS_WaterfallFX& other)
    : DS_DirectionBased(other),
      layerOpacity(other.layerOpacity),
      layerCount(other.layerCount),
      noiseAmplitude(other.noiseAmplitude),
      extraScale(other.extraScale),
      threshold(other.threshold),
      noiseMap(other.noiseMap),
      baseColor(other.baseColor),
      hidden(other.hidden),
      layers_(other.layers_),
      noiseShift_(other.noiseShift_),
      noiseTexture_(other.noiseTexture_) {}

DS_WaterfallFX::~DS_WaterfallFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_WaterfallFX::Clone() const {
  return std::make_unique<DS_WaterfallFX>(*this);
}

void DS_WaterfallFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "layerOpacity", layerOpacity);
  gw::ArchiveLoad(ar, "layerCount", layerCount);
  gw::ArchiveSet(ar, "noiseAmplitude", noiseAmplitude);
  gw::ArchiveSet(ar, "extraScale", extraScale);
  gw::ArchiveSet(ar, "threshold", threshold);
  noiseMap.Serialize(ar, "noiseMap");
  gw::ArchiveLoad(ar, "baseColor", baseColor);
  gw::ArchiveLoad(ar, "hidden", hidden);
  SerializeDirectionBlock(ar);
}

void DS_WaterfallFX::BindResources(const gw::PaintSurface* surface) {
  // A count from outside the show must not make thousands of passes per frame.
  layers_.assign(std::min(layerCount.Value(), kMaxLayers), Layer{});
  noiseTexture_ = gw::areafx::FirstFrame(noiseMap);
  DS_DirectionBased::BindResources(surface);
  MakeRegionGrid(2);
  BuildRegionMesh();
}

void DS_WaterfallFX::UpdateEffect(float t) {
  DS_DirectionBased::UpdateEffect(t);
  const float a = amount.Scaled(), p = speed.Position();
  const float dx = Direction().x, dy = Direction().y;
  const auto count = static_cast<float>(layerCount.Value());
  for (size_t i = 0; i < layers_.size(); ++i) {
    // Phases are spread by 1 / count: with 3 layers at p = 1.25, q is 0.25, 0.583 and 0.917. The
    // fade 1 - |2q - 1| is 0 at the ends and peaks at q = 0.5, so each layer fades in and out as
    // it slides by a × q.
    const float q = gw::areafx::FracTrunc(p + static_cast<float>(i) / count);
    layers_[i] = {-a * dx * q, -a * dy * q, layerOpacity.Scaled() * (1 - std::fabs(2 * q - 1))};
  }
  const float s = maskScale.Scaled();
  // The noise scrolls against the direction, more slowly for a larger mask scale.
  noiseShift_ = {-p * dx * 0.1f / s, -p * dy * 0.1f / s};
}

void DS_WaterfallFX::RenderEffect(DS_ABRender& renderContext) {
  SetTexture("Mask", mask_);
  SetTexture("Background", renderContext.SceneTexture());
  // A hidden stream returns here, after Mask and Background are already bound.
  if (hidden.Value() != 0) return;
  gw::effect::Effect* effect = effect_.get();
  if (readsScene.Value() != 0) {
    // The scene chain gave this brush a fresh target: the picture is copied through first,
    // then the stream's passes go over it.
    SetTechnique("MainFX");
    renderContext.DrawWithEffect(renderContext.BackgroundQuad(), effect);
  }
  // The passes below draw over the region mesh; without its vertices nothing more is drawn.
  if (!regionMesh_.vertices) return;
  const float s = maskScale.Scaled();
  if (noiseAmplitude.Value() != 0) {
    SetTexture("NoiseMap", noiseTexture_);
    SetTechnique("Noise");
    SetFloats("noise_shift", {noiseShift_.x, noiseShift_.y});
    SetFloats("bump_scale", {PictureAspect(renderContext) / s, 1 / s});
    SetFloats("noise_amplitude", {noiseAmplitude.Scaled()});
    renderContext.DrawIndexedWithEffect(regionMesh_, effect);
  }
  if (layers_.empty()) return;
  SetTechnique("ColorWaves");
  const D3DXVECTOR3 c = baseColor.ToShader();
  SetFloats("base_color", {c.x, c.y, c.z});
  SetFloats("treshold", {threshold.Scaled()});
  // Threshold and colour are set once; each layer is a full pass over the mesh with its own shift
  // and translucency.
  for (const Layer& layer : layers_) {
    SetFloats("shift", {layer.shiftX, layer.shiftY});
    SetFloats("transluency", {layer.translucency});
    renderContext.DrawIndexedWithEffect(regionMesh_, effect);
  }
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_WaterfallFX)
