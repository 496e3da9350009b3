#pragma once
// Drifting meshes: `count` copies of one textured mesh (leaves, petals) carried inside the
// object, drifting across the picture in a set direction, swaying sideways, tumbling about
// three axes and re-entering at the opposite edge once they have left the picture.
//
// Block: "DS_3D_in_2D_array_Constructor", uint32 version (1), string name (the same as
// the base block's), uint32 count, mesh (resource link), image (resource link), uint32
// size, speed, sway, changeRate, spin, uint32 direction angle, then the
// "DS_ABObj_Constructor" block.
#include <cstdint>
#include <memory>

#include "doc/resource_link.h"
#include "meshes/mesh_node.h"
#include "objects/ds_abobj.h"
#include "objects/ds_abobj_constructor.h"

class DS_3D_in_2D_array;

// A drift direction: an angle in degrees (0 to the right, 90 upwards) and its two unit
// vectors in picture space (y downwards).
struct LeafDirection {
  unsigned angle = 0;
  gw::Vec4 along{1, 0, 0, 0};   // (cos a, -sin a)
  gw::Vec4 across{0, -1, 0, 0};  // (cos (a + 90), -sin (a + 90))
  void SetAngle(unsigned degrees);
};

// Motion settings shared by all meshes of one object.
struct LeafFallSettings {
  LeafFallSettings();
  MediaParamT<unsigned> size{0};        // diameter in picture pixels; the re-entry margin
  LeafDirection direction;
  MediaParamT<unsigned> speed{50};
  MediaParamT<unsigned> sway{0};        // percent of the drift; rate of the wobble turns
  MediaParamT<unsigned> changeRate{0};  // how often the sway factor changes (0: never)
  MediaParamT<unsigned> spin{100};      // rate of the tumble turns
};

class DS_3D_in_2D_array_Constructor final : public DS_ABObj_Constructor {
 public:
  // Drifting meshes of one object beyond this are not made.
  static constexpr unsigned kMaxMeshes = 4096;

  DS_3D_in_2D_array_Constructor() = default;
  // Copies the settings and links; the copy belongs to no run-time object.
  DS_3D_in_2D_array_Constructor(const DS_3D_in_2D_array_Constructor& other);
  ~DS_3D_in_2D_array_Constructor() override;

  GW_DOC_CLASS_NAME(DS_3D_in_2D_array_Constructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  DS_3D_in_2D_array* runtime = nullptr;  // the run-time object that owns this clone
  ResourceLink mesh;   // X-file bytes (or a module resource)
  ResourceLink image;  // picture bytes (or a module resource)
  MediaParamT<unsigned> count{0};
  LeafFallSettings settings;
};

// The drift of one mesh: moves its placement, re-entering at the opposite edge.
class DS_SreamAnim : public DS_AnimationBase {
 public:
  // Draws x, y, the sway factor and the speed factor, in this order.
  explicit DS_SreamAnim(const LeafFallSettings& settings);
  ~DS_SreamAnim() override;
  // Moves `placement` only.
  void Animate(MeshNode& node) override;

  gw::Matrix placement;
  float lateral = 0;      // sway factor, -1 … 1
  float lastChange = 0;   // drift time of the last sway change
  float speedFactor = 0;  // 0.07 … 0.13
  float lastTime = 0;     // drift time of the previous frame
  float step = 0;         // seconds of this frame

 protected:
  const LeafFallSettings& settings_;

 private:
  // Puts the mesh at its drawn start on the current picture, once a picture is known.
  void PlaceAtStart();
  gw::Vec2 startFraction_;
  bool placedAtStart_ = false;
};

// A drifting mesh that also tumbles and sways on a pendulum arm.
class DS_LeafFallAnim final : public DS_SreamAnim {
 public:
  struct Turn {
    float rate = 0;   // degrees per unit of step x setting x 0.4
    float angle = 0;  // degrees
  };
  explicit DS_LeafFallAnim(const LeafFallSettings& settings);
  ~DS_LeafFallAnim() override;
  void Animate(MeshNode& node) override;

  Turn spinX, spinY, spinZ, wobbleY, wobbleX;
};

// The drift time: the object time of the latest Update of any drifting-mesh object.
namespace gw {
float DriftTime();
void SetDriftTime(float t);
}  // namespace gw

class DS_3D_in_2D_array final : public DS_ABObj {
 public:
  explicit DS_3D_in_2D_array(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_3D_in_2D_array() override;

  // Every mesh drawn from both sides, faded by the timeline.
  void Render(DS_ABRender& renderContext) override;
  void Signal(int32_t code, int32_t arg) override { Description().Signal(code); }
  void FitToPicture() override {}
  void Update(float objectTime) override;

  const MeshGeometry& Geometry() const { return geometry_; }
  MeshGeometry& Geometry() { return geometry_; }

 private:
  MeshGeometry geometry_;
  DS_3D_in_2D_array_Constructor* description_;
  gw::NodeMeshGeometry drawn_;
};
