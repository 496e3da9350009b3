/*
 * Single-rectangle generator base: copies and streams `rect` ahead of the static block and, when
 * resources are bound, writes that rectangle once as the only quad of layer 0. Later edits to
 * `rect`, the flips or the colour reach the quad only after resources are bound again.
 */
#include "particles/ds_single_rect_gn.h"

#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

DS_SingleRectGN::DS_SingleRectGN(const DS_SingleRectGN& other) : DS_StaticGenerator(other), rect(other.rect) {}

DS_SingleRectGN::~DS_SingleRectGN() = default;

void DS_SingleRectGN::BindResources(DS_ParticlesObj& particlesObj) {
  DS_StaticGenerator::BindResources(particlesObj);
  particlesObj.SetLayerCount(1);
  FillRect(particlesObj);
}

void DS_SingleRectGN::FillRect(DS_ParticlesObj& particlesObj) {
  particlesObj.ResizeLayer(0, 1);
  if (!particlesObj.LockLayer(0)) return;
  ::ParticleQuad quad = gw::QuadCentred({}, 0, 0);
  const int toVertex[4] = {1, 0, 3, 2};
  for (int k = 0; k < 4; ++k) {
    const D3DXVECTOR3& c = rect.corner[k].Value();
    auto& v = quad.v[toVertex[k]];
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
  }
  gw::MirrorQuad(quad, flipHorizontal.Value() != 0, flipVertical.Value() != 0);
  quad.SetColor(gw::ParticleColor(color.color.Value(), static_cast<float>(color.Alpha()) / 255.0f));
  particlesObj.WriteQuad(quad, 0, 0);
  particlesObj.UnlockLayer(0);
}

void DS_SingleRectGN::SerializeSingleRectBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "singleRect", u"DS_SingleRectGN", kSingleRectBlockVersion, [this, &ar](uint32_t version) {
    gw::ArchiveLoad(ar, "rect", rect);
    // Blocks below version 2 carry two extra floats after the rectangle. They are read only to
    // keep the stream aligned and are then dropped; this branch runs only when reading.
    if (version < 2 && ar.IsReading()) {
      float ignored[2] = {};
      ar.Float("ignored0", ignored[0]);
      ar.Float("ignored1", ignored[1]);
    }
    SerializeStaticBlock(ar);
  });
}
