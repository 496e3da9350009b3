#pragma once
// A generator whose particles are placed inside a quadrilateral region (falling stars,
// wandering images).
//
// Its fields sit inside the kinds' blocks: region (twelve float32), then the
// DS_TexParticleGenerator block; some kinds wrap them in a "DS_ParticleRctRgnGenerator"
// block of their own (version 1).
#include "params/media_quad.h"
#include "particles/ds_tex_particle_generator.h"

class DS_ParticleRctRgnGenerator : public DS_TexParticleGenerator {
 public:
  static constexpr uint32_t kRegionBlockVersion = 1;

  ~DS_ParticleRctRgnGenerator() override;

  MediaQuad region;  // corner 0 and corner 3 span the box RandomPoint draws from

 protected:
  DS_ParticleRctRgnGenerator() = default;
  DS_ParticleRctRgnGenerator(const DS_ParticleRctRgnGenerator& other);

  // region, then the DS_TexParticleGenerator block (no header).
  void SerializeRegionFields(gw::Archive& ar);
  // The same inside a "DS_ParticleRctRgnGenerator" block.
  void SerializeRegionBlock(gw::Archive& ar);
};
