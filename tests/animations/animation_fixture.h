#pragma once
// What the animation tests share: image sequences added to a store, the run-time object of
// a kind and the quads of its layer 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "doc/store/ds_doc_res_manager.h"
#include "particles/ds_particles_obj.h"
#include "testing/particle_scene.h"

namespace atest {

// A sequence of `frames` pictures of w x h texels, frame k filled with colours[k % size]
// (0xAARRGGBB), each shown for `seconds`; seconds < 0 makes one link without durations.
inline DS_ImageFileLink Sequence(DS_DocResManager& store, const std::vector<uint32_t>& colours, size_t frames,
                                 float seconds, uint32_t w = 8, uint32_t h = 8) {
  std::vector<ResourceLink> links;
  for (size_t k = 0; k < frames; ++k) {
    const ResourceKey key =
        ptest::AddPicture(store, w, h, std::vector<uint32_t>(size_t{w} * h, colours[k % colours.size()]));
    links.push_back(*(*store.Links(key))[0]);
  }
  std::vector<float> durations;
  if (seconds >= 0) durations.assign(frames, seconds);
  return store.ImageLinkFromLinks(links, durations);
}

inline std::shared_ptr<DS_ParticlesObj> Create(const DS_ABObj_Constructor& kind) {
  return std::static_pointer_cast<DS_ParticlesObj>(kind.CreateRuntimeObject());
}

// Quad `i` of layer 0.
inline const ParticleQuad& QuadOf(const DS_ParticlesObj& obj, uint32_t i = 0) {
  const auto& chunk = obj.Layer(0)->Chunks()[i / gw::ParticleLayer::kChunkQuads];
  return reinterpret_cast<const ParticleQuad*>(chunk.mesh.vertices->Bytes().data())[i % gw::ParticleLayer::kChunkQuads];
}

// Centre of a quad (the mean of its corners).
inline D3DXVECTOR3 CentreOf(const ParticleQuad& q) {
  D3DXVECTOR3 c{};
  for (const auto& v : q.v) c = c + D3DXVECTOR3{v.x, v.y, v.z} * 0.25f;
  return c;
}

}  // namespace atest
