#pragma once
// Butterflies: `count` of them, each a body mesh with two flapping wing meshes, flying
// about inside the placement range. Seen from the side: a heading of 0 flies to the right,
// 180 to the left, and the headings between turn the butterfly through the depth.
//
// Block: "DS_ButterflyConstructor", uint32 version (2), bodyImage (file link), bodyMesh
// (file link), uint32 setting1, uint32 setting2, v >= 2: float32 wingScale, then the
// "DS_3D_Obj_Ctrl" block. Version 1 keeps wingScale 1.
//
// Body mesh space: forward +z, up -y (the picture's y grows downwards), wings hinged on
// the z axis; a wing beat turns them about z (positive angles downwards).
#include <cstdint>
#include <memory>
#include <vector>

#include "meshes/ds_3d_obj_ctrl.h"
#include "params/uints_sclale_to.h"

class DS_ButterflyConstructor final : public DS_3D_Obj_Ctrl {
 public:
  DS_ButterflyConstructor();
  DS_ButterflyConstructor(const DS_ButterflyConstructor& other);
  ~DS_ButterflyConstructor() override;

  GW_DOC_CLASS_NAME(DS_ButterflyConstructor)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // Geometry 0: the bodies (`bodyImage`, `bodyMesh`); geometry 1: the wings (`image`,
  // `mesh`), translucent.
  void PrepareMeshes(std::vector<MeshGeometry>& geometries) override;
  void BindCreatures(const std::vector<std::unique_ptr<MeshNode>>& creatures,
                     std::vector<MeshGeometry>& geometries) override;
  std::unique_ptr<MeshNode> CreateCreature() override;

  // The wing scale used for drawing: a value that is not a finite positive number reads as 1.
  float EffectiveWingScale() const;

  DS_ImageFileLink bodyImage{u"common_res.dll", 6};
  DS_MeshFile bodyMesh{u"common_res.dll", 68};
  UINTSclaleTo<float> setting1{50, 1.0f};  // stored and copied; playback does not use them
  UINTSclaleTo<float> setting2{50, 1.0f};
  float wingScale = 1.0f;
};

// A current value moving towards a target at a rate per second.
struct Ramp {
  float current = 0, target = 0, rate = 0;
  // current += step x rate, not beyond the target.
  void Follow(float step);
  // A rate of 0 keeps the stored rate's size; its sign then points towards the target.
  void Retarget(float newTarget, float newRate);
};

class AC_ButterflyWing final : public DS_AnimationBase {
 public:
  ~AC_ButterflyWing() override;
  // node.world = base x wingMatrix; node.front = front.
  void Animate(MeshNode& node) override;

  gw::Matrix wingMatrix;
  bool front = true;
};

// The flight of one butterfly: position, speeds, heading, bank and wing beat.
class AC_Butterfly final : public DS_AnimationBase {
 public:
  // Draws the position (the description's RandomPlacement) and then the heading.
  AC_Butterfly(DS_ButterflyConstructor& description, AC_ButterflyWing* wing1, AC_ButterflyWing* wing2);
  ~AC_Butterfly() override;
  void Animate(MeshNode& node) override;

  // ---- state, public for inspection ----
  float wingAngle = 0;
  float flapRate = 100;
  float flapMax = 55;
  float flapMin = -55;
  gw::Vec3 position;
  Ramp climb{50, 50, 250};
  Ramp heading;
  Ramp bank{0, 0, 50};
  Ramp forward{50, 50, 350};
  gw::Matrix tilt;
  gw::Matrix mirror;
  gw::Matrix scale;
  int32_t state = 0;  // reached: 0 flapping, 1 gliding
  int32_t mode = 0;   // wanted
  float lastDecision = 0;

  AC_ButterflyWing* Wing1() const { return wing1_; }
  AC_ButterflyWing* Wing2() const { return wing2_; }

 private:
  void OnSize(unsigned n);
  void Behave(float clock);

  DS_ButterflyConstructor& description_;
  AC_ButterflyWing* wing1_;
  AC_ButterflyWing* wing2_;
  DS_FunLightCtrl<unsigned, AC_Butterfly> sizeControl_;
};
