#pragma once
// A generator that holds a polyline (the path animation travels along it).
//
// Block: "DS_PathGenerator", uint32 version (1), int32 count, count x (float32 x, y, z),
// then the DS_TexParticleGenerator block.
#include <vector>

#include "particles/ds_tex_particle_generator.h"

class DS_PathGenerator : public DS_TexParticleGenerator {
 public:
  static constexpr uint32_t kPathBlockVersion = 1;
  // A longer path in a stream is refused.
  static constexpr uint32_t kMaxPathPoints = 65536;

  ~DS_PathGenerator() override;

  std::vector<D3DXVECTOR3> path;  // picture pixels

 protected:
  DS_PathGenerator() = default;
  DS_PathGenerator(const DS_PathGenerator& other);

  void SerializePathBlock(gw::Archive& ar);
};
