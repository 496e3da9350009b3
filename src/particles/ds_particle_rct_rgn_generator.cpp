/*
 * Copies and serializes the quadrilateral region of the region kinds. The fields are the region
 * followed by the texture block, and SerializeRegionBlock wraps the same fields in a block whose
 * version the reader ignores.
 */
#include "particles/ds_particle_rct_rgn_generator.h"

#include "objects/base_block.h"
#include "params/param_archive.h"

DS_ParticleRctRgnGenerator::DS_ParticleRctRgnGenerator(const DS_ParticleRctRgnGenerator& other)
    : DS_TexParticleGenerator(other), region(other.region) {}

DS_ParticleRctRgnGenerator::~DS_ParticleRctRgnGenerator() = default;

void DS_ParticleRctRgnGenerator::SerializeRegionFields(gw::Archive& ar) {
  gw::ArchiveLoad(ar, "region", region);
  SerializeTexBlock(ar);
}

void DS_ParticleRctRgnGenerator::SerializeRegionBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "regionGenerator", u"DS_ParticleRctRgnGenerator", kRegionBlockVersion,
                [this, &ar](uint32_t) { SerializeRegionFields(ar); });
}
