#pragma once
// A description that lives in a placement range of the picture and keeps a private,
// speed-scaled clock: the base of the sprite kinds and of the 3D objects.
//
// The range is kept twice: as fractions of the picture (rangeLeft ... rangeBottom, what
// playback reads) and as whole pixels in `area` (what an editor shows). Each side of
// `area` has a control that recomputes its fraction whenever the side is set.
//
// Block: "DS_ViewObjCtrl", uint32 version (2), area (six int32, each side Set so the
// fractions follow), rangeLeft, rangeRight, rangeTop, rangeBottom (float32, overriding
// what the controls computed), bool8 (unused), v >= 2: uint32 clockSpeed, then the
// "DS_ABObj_Constructor" block.
//
// Operations appended to DS_ABObj_Constructor's: 19 PlacementQuad, 20 HitTest.
#include <array>
#include <cstdint>

#include "objects/ds_abobj_constructor.h"
#include "params/ds_fun_light_ctrl.h"
#include "params/media_rectangle.h"
#include "platform/gfx/vertex_format.h"

class DS_ViewObjCtrl : public DS_ABObj_Constructor {
 public:
  static constexpr uint32_t kViewBlockVersion = 2;
  // The largest clock step of one frame, in object seconds (before the clock speed).
  static constexpr float kMaxClockStep = 0.2f;

  ~DS_ViewObjCtrl() override;
  DS_ViewObjCtrl& operator=(const DS_ViewObjCtrl&) = delete;

  // The timeline's reset, then the private clock back to 0.
  void RestartTimeline() override;

  // Four vertices of the placement range (bottom-left, top-left, bottom-right, top-right)
  // in picture pixels, z 1, texture corners 0 / 1.
  virtual std::array<gw::gfx::VertexPT, 4> PlacementQuad() const;
  // A point in target pixels: whether it lies on the object. Base: never.
  virtual bool HitTest(float x, float y) const { return false; }

  // Once per frame with the object time t: frameStep = min(|t - lastTime|, 0.2) x
  // clockSpeed x 0.02; spriteClock += frameStep; lastTime = t. A time that is not a
  // finite number is ignored.
  void Clock(float t);
  // `area` from the fractions and the current picture size (sides set only when changed).
  void FitToPicture();
  // x = randf(L, R), then y = randf(T, B), z = 0.
  D3DXVECTOR3 RandomPlacement() const;

  // The placement range in picture pixels (fraction x picture size, float32).
  float RangeLeft() const;
  float RangeRight() const;
  float RangeTop() const;
  float RangeBottom() const;

  // ---- Members, in stream order ----
  MediaRectangle area;  // pixels; its centre fields are not used here
  MediaParamT<unsigned> clockSpeed{50};  // 50: the sprite clock runs at object-time speed
  float rangeLeft = 0, rangeRight = 1, rangeTop = 0, rangeBottom = 1;
  bool unusedFlag = false;  // stored and copied; no playback use

  // ---- Run-time clock (never stored; 0 in a copy) ----
  float frameStep = 0;    // the clock advance of the latest Clock, sprite seconds
  float spriteClock = 0;  // the sum of all frame steps
  float lastTime = 0;     // the object time of the latest Clock

 protected:
  // `area` from the default fractions, then the side controls.
  DS_ViewObjCtrl();
  // Copies the fractions, the flag and clockSpeed; `area` is rebuilt from the fractions
  // with the current picture size; the clock starts at 0.
  DS_ViewObjCtrl(const DS_ViewObjCtrl& other);

  void SerializeViewBlock(gw::Archive& ar);

 private:
  using SideControl = DS_FunLightCtrl<int, DS_ViewObjCtrl>;
  void OnLeft(int pixels);
  void OnRight(int pixels);
  void OnTop(int pixels);
  void OnBottom(int pixels);

  SideControl leftControl_{&area.left, this, &DS_ViewObjCtrl::OnLeft};
  SideControl rightControl_{&area.right, this, &DS_ViewObjCtrl::OnRight};
  SideControl topControl_{&area.top, this, &DS_ViewObjCtrl::OnTop};
  SideControl bottomControl_{&area.bottom, this, &DS_ViewObjCtrl::OnBottom};
};
