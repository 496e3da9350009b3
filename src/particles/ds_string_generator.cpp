/*
 * String generator base: copies the start and end points and streams them, start first, in their
 * own block ahead of the textured generator block.
 */
#include "particles/ds_string_generator.h"

#include "objects/base_block.h"
#include "params/param_archive.h"

DS_StringGenerator::DS_StringGenerator(const DS_StringGenerator& other)
    : DS_TexParticleGenerator(other), startPoint(other.startPoint), endPoint(other.endPoint) {}

DS_StringGenerator::~DS_StringGenerator() = default;

void DS_StringGenerator::SerializeStringBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "stringGenerator", u"DS_StringGenerator", kStringBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveLoad(ar, "startPoint", startPoint);
    gw::ArchiveLoad(ar, "endPoint", endPoint);
    SerializeTexBlock(ar);
  });
}
