/*
 * The runtime object of a particle effect. It passes rendering, updates, signals, restarts, hit
 * tests and resource binding on to its generator description. It also owns the quad layers the
 * generator fills. The layer count and the layer sizes are capped, and each access through an
 * index out of range is ignored.
 */
#include "particles/ds_particles_obj.h"

#include <algorithm>

#include "particles/ds_particle_generator.h"

DS_ParticlesObj::DS_ParticlesObj(std::unique_ptr<DS_ABObj_Constructor> generator) : DS_ABObj(std::move(generator)) {}

DS_ParticlesObj::~DS_ParticlesObj() = default;

DS_ParticleGenerator& DS_ParticlesObj::Generator() const { return DescriptionAs<DS_ParticleGenerator>(); }

void DS_ParticlesObj::Render(DS_ABRender& renderContext) { Generator().Draw(renderContext, *this); }

void DS_ParticlesObj::Signal(int32_t code, int32_t /*arg*/) { Generator().Signal(code); }

bool DS_ParticlesObj::NeedsSceneTexture() const { return Generator().NeedsSceneTexture(); }

bool DS_ParticlesObj::HitTest(const POINT& point) const { return Generator().HitTest(point); }

void DS_ParticlesObj::Restart() { Generator().RestartTimeline(); }

bool DS_ParticlesObj::CollectBounds(std::vector<gw::PictureRect>& rectangles) const {
  for (const gw::ParticleLayer& layer : layers_) {
    const auto& rects = layer.Rects();
    // Only the first Count() rectangles of a layer are in use; the min keeps a count above the
    // rectangles held from reading past them. The result is false whatever was collected.
    rectangles.insert(rectangles.end(), rects.begin(), rects.begin() + std::min<size_t>(rects.size(), layer.Count()));
  }
  return false;
}

void DS_ParticlesObj::Update(float objectTime) { Generator().Update(objectTime, *this); }

void DS_ParticlesObj::PrepareDeviceObjects() { Generator().BindResources(*this); }

// A count above kMaxLayers gives kMaxLayers layers, and a smaller count drops the layers past it.
void DS_ParticlesObj::SetLayerCount(uint32_t count) { layers_.resize(std::min(count, kMaxLayers)); }

void DS_ParticlesObj::ResizeLayer(uint32_t layer, uint32_t quadCount) {
  if (gw::ParticleLayer* l = Layer(layer)) l->Resize(std::min(quadCount, kMaxLayerQuads));
}

bool DS_ParticlesObj::LockLayer(uint32_t layer) {
  gw::ParticleLayer* l = Layer(layer);
  // An index out of range reports failure instead of throwing, so a caller can skip writing when
  // this returns false.
  return l != nullptr && l->Lock();
}

void DS_ParticlesObj::UnlockLayer(uint32_t layer) {
  if (gw::ParticleLayer* l = Layer(layer)) l->Unlock();
}

void DS_ParticlesObj::WriteQuad(const ParticleQuad& quad, uint32_t layer, uint32_t index) {
  // A write to a missing layer does nothing.
  if (gw::ParticleLayer* l = Layer(layer)) l->Write(quad, index);
}

uint32_t DS_ParticlesObj::LayerQuadCount(uint32_t layer) const {
  const gw::ParticleLayer* l = Layer(layer);
  return l != nullptr ? l->Count() : 0;
}

const gw::ParticleLayer* DS_ParticlesObj::Layer(uint32_t layer) const {
  return layer < layers_.size() ? &layers_[layer] : nullptr;
}

gw::ParticleLayer* DS_ParticlesObj::Layer(uint32_t layer) {
  return layer < layers_.size() ? &layers_[layer] : nullptr;
}
