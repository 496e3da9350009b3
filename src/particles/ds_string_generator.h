#pragma once
// A generator that works along the line between two points (lightning bolts).
//
// Block: "DS_StringGenerator", uint32 version (1), startPoint 3 x float32, endPoint
// 3 x float32, then the DS_TexParticleGenerator block.
#include "particles/ds_tex_particle_generator.h"

class DS_StringGenerator : public DS_TexParticleGenerator {
 public:
  static constexpr uint32_t kStringBlockVersion = 1;

  ~DS_StringGenerator() override;

  MediaParamT<D3DXVECTOR3> startPoint;  // picture pixels
  MediaParamT<D3DXVECTOR3> endPoint;

 protected:
  DS_StringGenerator() = default;
  DS_StringGenerator(const DS_StringGenerator& other);

  void SerializeStringBlock(gw::Archive& ar);
};
