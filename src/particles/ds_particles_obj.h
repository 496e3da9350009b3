#pragma once
// The run-time object of every particle generator: it owns the generator's clone, forwards
// the frame to it (Update, Render -> Draw) and holds the layers of quads the generator
// fills. Layers are made by the generator's BindResources (SetLayerCount) and sized every
// frame by its fill code (ResizeLayer, LockLayer, WriteQuad, UnlockLayer).
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/ds_abobj.h"
#include "particles/particle_layer.h"

class DS_ParticleGenerator;

class DS_ParticlesObj final : public DS_ABObj {
 public:
  // More layers than any generator uses; asking for more gives this many.
  static constexpr uint32_t kMaxLayers = 16;
  // The most quads one layer holds (four meshes); a larger count is clamped.
  static constexpr uint32_t kMaxLayerQuads = 4 * gw::ParticleLayer::kChunkQuads;

  // Takes the generator's clone (a DS_ParticleGenerator); DS_ABObj::Create makes it.
  explicit DS_ParticlesObj(std::unique_ptr<DS_ABObj_Constructor> generator);
  ~DS_ParticlesObj() override;

  void Render(DS_ABRender& renderContext) override;
  void Signal(int32_t code, int32_t arg) override;
  void FitToPicture() override {}
  bool NeedsSceneTexture() const override;
  bool HitTest(const POINT& point) const override;
  void Restart() override;
  // Every rectangle of every layer, layer by layer; never the whole view.
  bool CollectBounds(std::vector<gw::PictureRect>& rectangles) const override;
  void Update(float objectTime) override;
  // Binds the generator's textures, effect and layers (at creation and after a reset).
  void PrepareDeviceObjects() override;

  DS_ParticleGenerator& Generator() const;

  // ---- layers ----
  // Makes exactly `count` layers (clamped to kMaxLayers); existing ones keep their meshes.
  void SetLayerCount(uint32_t count);
  uint32_t LayerCount() const { return static_cast<uint32_t>(layers_.size()); }
  // Grows the layer's meshes to hold `quadCount` quads (clamped to kMaxLayerQuads) and
  // makes that the count to draw. Ignored for a layer that does not exist.
  void ResizeLayer(uint32_t layer, uint32_t quadCount);
  // False when the layer does not exist or its buffers give no memory.
  bool LockLayer(uint32_t layer);
  void UnlockLayer(uint32_t layer);
  // Quad slot `index` of the locked layer, and its bounding rectangle.
  void WriteQuad(const ParticleQuad& quad, uint32_t layer, uint32_t index);
  // Quads to draw in the layer (0 for a layer that does not exist).
  uint32_t LayerQuadCount(uint32_t layer) const;
  const gw::ParticleLayer* Layer(uint32_t layer) const;
  gw::ParticleLayer* Layer(uint32_t layer);

 private:
  std::vector<gw::ParticleLayer> layers_;
};
