/*
 * Static generator base: copies the anchor position and streams it in its own block, followed
 * directly by the textured generator block.
 */
#include "particles/ds_static_generator.h"

#include "objects/base_block.h"
#include "params/param_archive.h"

DS_StaticGenerator::DS_StaticGenerator(const DS_StaticGenerator& other)
    : DS_TexParticleGenerator(other), position(other.position) {}

DS_StaticGenerator::~DS_StaticGenerator() = default;

void DS_StaticGenerator::SerializeStaticBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "staticGenerator", u"DS_StaticGenerator", kStaticBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveLoad(ar, "position", position);
    SerializeTexBlock(ar);
  });
}
