#pragma once
// The description of the mesh creatures (butterflies, the clock) and their run-time object.
// Every creature is a tree of MeshNodes; all creatures of one object are drawn in batches,
// one MeshGeometry (mesh + texture) per part, one draw call per geometry.
//
// Block: "DS_3D_Obj_Ctrl", uint32 version (1), uint32 count, uint32 size, image (file
// link: string, int64), mesh (file link), then the "DS_ViewObjCtrl" block.
//
// Operations appended to DS_ViewObjCtrl's: 21 PrepareMeshes, 22 BindCreatures,
// 23 CreateCreature (Clone, 18, is the description's own).
#include <cstdint>
#include <memory>
#include <vector>

#include "doc/store/ds_image_file_link.h"
#include "doc/store/ds_mesh_file.h"
#include "meshes/mesh_node.h"
#include "objects/ds_abobj.h"
#include "params/ds_fun_light_ctrl.h"
#include "sprites/ds_view_obj_ctrl.h"

class DS_DocResManager;

class DS_3D_Obj_Ctrl : public DS_ViewObjCtrl {
 public:
  static constexpr uint32_t kBlockVersion = 1;
  // Creatures of one object beyond this are not made (a show may ask for any count).
  static constexpr unsigned kMaxCreatures = 1000;

  ~DS_3D_Obj_Ctrl() override;

  // A new DS_3DObjArray owning Clone().
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // Fills `geometries` with the kind's meshes and textures from the current store.
  virtual void PrepareMeshes(std::vector<MeshGeometry>& geometries) = 0;
  // Fills the geometries' `instances` from the creature nodes. Base: nothing.
  virtual void BindCreatures(const std::vector<std::unique_ptr<MeshNode>>& creatures,
                             std::vector<MeshGeometry>& geometries) {}
  // A new creature node tree.
  virtual std::unique_ptr<MeshNode> CreateCreature() = 0;

  MediaParamT<unsigned> count{1};
  MediaParamT<unsigned> size{50};  // percent for butterflies, pixels for the clock
  DS_ImageFileLink image;
  DS_MeshFile mesh;

 protected:
  DS_3D_Obj_Ctrl() = default;
  DS_3D_Obj_Ctrl(const DS_3D_Obj_Ctrl& other);

  void Serialize3DBlock(gw::Archive& ar);
  // The geometry bound from (image link, mesh link) through the current store; a missing
  // store, texture or mesh leaves its references empty.
  static void BindGeometry(MeshGeometry& geometry, const DS_FileLink3& imageLink, const DS_FileLink3& meshLink);
};

// The run-time object of the mesh creatures.
class DS_3DObjArray final : public DS_ABObj {
 public:
  explicit DS_3DObjArray(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_3DObjArray() override;

  // One DrawNodeMeshes per geometry, in order, faded by the timeline.
  void Render(DS_ABRender& renderContext) override;
  void Signal(int32_t code, int32_t arg) override { Description().Signal(code); }
  void FitToPicture() override { description_->FitToPicture(); }
  bool HitTest(const POINT& point) const override {
    return description_->HitTest(static_cast<float>(point.x), static_cast<float>(point.y));
  }
  // The description's clock, then every creature's node tree.
  void Update(float objectTime) override;

  // Creatures to `n` (clamped to kMaxCreatures): new ones appended, the oldest deleted.
  void SyncCreatures(unsigned n);

  const std::vector<std::unique_ptr<MeshNode>>& Creatures() const { return creatures_; }
  const std::vector<MeshGeometry>& Geometries() const { return geometries_; }
  DS_3D_Obj_Ctrl& Kind() const { return *description_; }

 private:
  DS_3D_Obj_Ctrl* description_;
  std::vector<std::unique_ptr<MeshNode>> creatures_;
  std::vector<MeshGeometry> geometries_;
  std::vector<gw::NodeMeshGeometry> drawn_;  // reused every frame
  DS_FunLightCtrl<unsigned, DS_3DObjArray> countControl_;
};
