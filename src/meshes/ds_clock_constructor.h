#pragma once
// An analogue clock: a face with an hour hand and a minute hand showing local time.
//
// Block: "DS_ClockConstructor", uint32 version (1), rectangle (six int32: left, right,
// top, bottom, centre x, centre y), handImage (file link), then the "DS_3D_Obj_Ctrl" block.
//
// Geometry: one mesh (`mesh`) serves the face and both hands. It lies in its x-z plane,
// 100 units across, centred on the origin; the face is scaled by 0.01 x `size`, turned
// into the picture plane by a quarter turn about x and moved to the rectangle's centre.
// A hand is the same mesh squeezed to a sliver along +z and turned about y by its angle.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "meshes/ds_3d_obj_ctrl.h"
#include "params/media_rectangle.h"

// Local calendar time as the clock reads it.
struct ClockTime {
  int hour = 0;    // 0 … 23
  int minute = 0;  // 0 … 59
  int second = 0;  // 0 … 60
};

// Where the clock reads the time: answers false when the local time cannot be had.
using ClockTimeSource = std::function<bool(ClockTime*)>;

namespace gw {
// The local time (in the process's time zone, TZ) of `t`; false when it cannot be converted.
bool LocalClockTime(std::time_t t, ClockTime* out);
// Every clock reads its time here; the default reads the system clock in the local zone.
// Tests put a fixed time in; an empty source restores the default.
void SetClockTimeSource(ClockTimeSource source);
bool ReadClockTime(ClockTime* out);
}  // namespace gw

class DS_ClockConstructor final : public DS_3D_Obj_Ctrl {
 public:
  DS_ClockConstructor();
  // Copies the settings; the copy has no prepared meshes.
  DS_ClockConstructor(const DS_ClockConstructor& other);
  ~DS_ClockConstructor() override;

  GW_DOC_CLASS_NAME(DS_ClockConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The rectangle's corners: (left, bottom), (left, top), (right, bottom), (right, top).
  std::array<gw::gfx::VertexPT, 4> PlacementQuad() const override;
  bool HitTest(float x, float y) const override { return rectangle.Contains(x, y); }

  // Geometry 0: the face (`image`, `mesh`); geometry 1: the hands (`handImage`, `mesh`).
  void PrepareMeshes(std::vector<MeshGeometry>& geometries) override;
  void BindCreatures(const std::vector<std::unique_ptr<MeshNode>>& creatures,
                     std::vector<MeshGeometry>& geometries) override;
  std::unique_ptr<MeshNode> CreateCreature() override;

  // Hand angles in degrees, clockwise from 12 o'clock.
  static float HourHandAngle(const ClockTime& t);
  static float MinuteHandAngle(const ClockTime& t);

  MediaRectangle rectangle;
  DS_ImageFileLink handImage{u"common_res.dll", 72};

 private:
  std::vector<MeshGeometry>* meshes_ = nullptr;  // set by PrepareMeshes
  // Re-binds the face when `image` changes after the meshes are prepared.
  class ImageControl final : public MediaControlT<DS_ImageFileLink> {
   public:
    ImageControl(DS_ImageFileLink* link, DS_ClockConstructor* owner) : MediaControlT(link), owner_(owner) {}
    void OnChange(MediaControl*) override;

   private:
    DS_ClockConstructor* owner_;
  };
  ImageControl imageControl_{&image, this};
};

// The clock face: placed from the description's size and rectangle, which it keeps in step.
class AC_Static final : public DS_AnimationBase {
 public:
  explicit AC_Static(DS_ClockConstructor& description);
  ~AC_Static() override;
  void Animate(MeshNode& node) override;

  const gw::Matrix& Scale() const { return scale_; }
  const gw::Matrix& Translation() const { return translation_; }

 private:
  void OnSize(unsigned n);
  void OnCentre(int);
  void SetEdges();

  DS_ClockConstructor& description_;
  DS_FunLightCtrl<unsigned, AC_Static> sizeControl_;
  DS_FunLightCtrl<int, AC_Static> centreXControl_;
  DS_FunLightCtrl<int, AC_Static> centreYControl_;
  gw::Matrix scale_;
  gw::Matrix translation_;
};

// A clock hand: turned to the local time every frame.
class AC_ClockArrow final : public DS_AnimationBase {
 public:
  explicit AC_ClockArrow(bool hourHand) : hourHand_(hourHand) {}
  ~AC_ClockArrow() override;
  // Without a local time the node keeps its matrix of the last frame (parent not applied
  // again: see UpdateNode, which multiplies only what Animate left).
  void Animate(MeshNode& node) override;
  bool HourHand() const { return hourHand_; }

 private:
  bool hourHand_;
  gw::Matrix last_;  // the matrix of the last time read
  bool haveLast_ = false;
};
