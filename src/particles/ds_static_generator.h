#pragma once
// A generator anchored at one point of the picture (fountains, rays, single rectangles).
//
// Block: "DS_StaticGenerator", uint32 version (1), float32 x, y, z position, then the
// DS_TexParticleGenerator block.
#include "particles/ds_tex_particle_generator.h"

class DS_StaticGenerator : public DS_TexParticleGenerator {
 public:
  static constexpr uint32_t kStaticBlockVersion = 1;

  ~DS_StaticGenerator() override;

  MediaParamT<D3DXVECTOR3> position;  // picture pixels

 protected:
  DS_StaticGenerator() = default;
  DS_StaticGenerator(const DS_StaticGenerator& other);

  void SerializeStaticBlock(gw::Archive& ar);
};
