#include "particles/ds_path_generator.h"

#include "base/error.h"
#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"

namespace {
constexpr size_t kPointBytes = 12;
}

DS_PathGenerator::DS_PathGenerator(const DS_PathGenerator& other) : DS_TexParticleGenerator(other), path(other.path) {}

DS_PathGenerator::~DS_PathGenerator() = default;

void DS_PathGenerator::SerializePathBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "pathGenerator", u"DS_PathGenerator", kPathBlockVersion, [this, &ar](uint32_t) {
    // The count is an int32 in the stream; a negative one reads as a count far beyond the
    // bytes left and is refused with the list.
    uint32_t count = static_cast<uint32_t>(path.size());
    if (ar.BeginList("path", count, kPointBytes)) {
      if (ar.IsReading()) {
        if (count > kMaxPathPoints) throw gw::HResultException(gw::kE_MediaNotFound, "DS_PathGenerator: path too long");
        path.clear();
        for (uint32_t i = 0; i < count; ++i) gw::ArchiveValue(ar, nullptr, path.emplace_back());
      } else {
        for (D3DXVECTOR3& p : path) gw::ArchiveValue(ar, nullptr, p);
      }
    }
    ar.EndList();
    SerializeTexBlock(ar);
  });
}
