/*
 * Shared base for mesh-creature descriptions, plus the run-time object that draws them. The
 * description serializes its count, size, image and mesh, and binds a geometry from two file links
 * through the current resource store. DS_3DObjArray asks the description for its geometries once,
 * then keeps its creature list at the description's count and re-binds each geometry's instances
 * whenever that list changes. Each frame, Update runs the description's clock and then every
 * creature's node tree; Render fills one reused draw buffer per geometry and hands it to the
 * render context.
 */
#include "meshes/ds_3d_obj_ctrl.h"

#include <algorithm>

#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/base_block.h"
#include "params/param_archive.h"

DS_3D_Obj_Ctrl::DS_3D_Obj_Ctrl(const DS_3D_Obj_Ctrl& other)
    : DS_ViewObjCtrl(other), count(other.count), size(other.size), image(other.image), mesh(other.mesh) {}

DS_3D_Obj_Ctrl::~DS_3D_Obj_Ctrl() = default;

std::shared_ptr<DS_ABObj> DS_3D_Obj_Ctrl::CreateRuntimeObject() const { return DS_ABObj::Create<DS_3DObjArray>(*this); }

void DS_3D_Obj_Ctrl::Serialize3DBlock(gw::Archive& ar) {
  // The fields below are written and read in one fixed order, which is the block's layout. The
  // version argument is not consulted, so every block of this kind carries the same fields.
  gw::BaseBlock(ar, "mesh3d", u"DS_3D_Obj_Ctrl", kBlockVersion, [this, &ar](uint32_t /*version*/) {
    gw::ArchiveSet(ar, "count", count);
    gw::ArchiveSet(ar, "size", size);
    image.Serialize(ar, "image");
    mesh.Serialize(ar, "mesh");
    SerializeViewBlock(ar);
  });
}

void DS_3D_Obj_Ctrl::BindGeometry(MeshGeometry& geometry, const DS_FileLink3& imageLink,
                                  const DS_FileLink3& meshLink) {
  DS_DocResManager* store = CurrentResourceStore();
  // With no current store, the geometry is bound to no texture and no mesh.
  if (store == nullptr) {
    geometry.Bind(nullptr, nullptr);
    return;
  }
  // The set's current texture: a single picture's only one, a sequence's first frame.
  gw::gfx::TexturePtr texture = store->GetTextureSet(imageLink)->Frame(0);
  geometry.Bind(std::move(texture), store->GetMesh(meshLink, 32));
}

// ---- DS_3DObjArray ----

DS_3DObjArray::DS_3DObjArray(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)),
      description_(&DescriptionAs<DS_3D_Obj_Ctrl>()),
      countControl_(&description_->count, this, &DS_3DObjArray::SyncCreatures) {
  // Geometries come first because BindCreatures, run by SyncCreatures below, writes into them and
  // drawn_ needs their count. From here on, countControl_ calls SyncCreatures whenever the
  // description's count changes.
  description_->PrepareMeshes(geometries_);
  drawn_.resize(geometries_.size());
  SyncCreatures(description_->count.Value());
}

DS_3DObjArray::~DS_3DObjArray() {
  // Nodes refer to the geometries and the animations to the description: the creatures go
  // first.
  for (MeshGeometry& g : geometries_) g.instances.clear();
  creatures_.clear();
}

void DS_3DObjArray::SyncCreatures(unsigned n) {
  // A count of 5000 gives 1000 creatures.
  n = std::min(n, DS_3D_Obj_Ctrl::kMaxCreatures);
  while (creatures_.size() < n) creatures_.push_back(description_->CreateCreature());
  // Shrinking from 10 to 4 erases the first six, which are the oldest.
  if (creatures_.size() > n) creatures_.erase(creatures_.begin(), creatures_.begin() + (creatures_.size() - n));
  // Instances hold raw pointers to creature nodes, so every change to the list is followed by a
  // re-bind.
  description_->BindCreatures(creatures_, geometries_);
}

void DS_3DObjArray::Update(float objectTime) {
  // The description's clock runs before the node trees. Each tree is updated with no parent
  // matrix.
  description_->Clock(objectTime);
  for (const std::unique_ptr<MeshNode>& creature : creatures_) UpdateNode(*creature, nullptr);
}

void DS_3DObjArray::Render(DS_ABRender& renderContext) {
  const float alpha = Intensity();
  // The loop stops at the shorter of the two vectors. drawn_[i] is refilled in place each frame
  // from geometry i's instances, faded by the intensity.
  for (size_t i = 0; i < geometries_.size() && i < drawn_.size(); ++i) {
    geometries_[i].Fill(geometries_[i].instances, alpha, drawn_[i]);
    renderContext.DrawNodeMeshes(drawn_[i]);
  }
}
