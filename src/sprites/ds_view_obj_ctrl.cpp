/*
 * Keeps a placement range both as picture fractions and as pixel sides in area, plus a
 * speed-scaled private clock. Setting a side of area fires its control (OnLeft … OnBottom), which
 * turns pixels back into a fraction. FitToPicture goes the other way, from fractions to pixels.
 * The range accessors, RandomPlacement and PlacementQuad multiply the fractions by the picture
 * size on every call. Clock is called once per frame, and RestartTimeline zeroes it.
 */
#include "sprites/ds_view_obj_ctrl.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

namespace {

// trunc(fraction x size) as an int; out-of-range products (and NaN) give 0.
int TruncatedPixels(float fraction, float size) {
  const float p = fraction * size;
  // NaN fails both comparisons, so it gives 0 as well.
  if (!(p > -2147483520.0f && p < 2147483520.0f)) return 0;
  return static_cast<int>(p);
}

}  // namespace

DS_ViewObjCtrl::DS_ViewObjCtrl() { FitToPicture(); }

DS_ViewObjCtrl::DS_ViewObjCtrl(const DS_ViewObjCtrl& other)
    : DS_ABObj_Constructor(other),
      clockSpeed(other.clockSpeed),
      rangeLeft(other.rangeLeft),
      rangeRight(other.rangeRight),
      rangeTop(other.rangeTop),
      rangeBottom(other.rangeBottom),
      unusedFlag(other.unusedFlag) {
  // The controls are attached already; FitToPicture's Sets recompute fractions from whole
  // pixels, so the exact fractions are put back afterwards.
  FitToPicture();
  // Without these assignments the controls would leave pixel-rounded fractions; e.g. 0.3 of a
  // 1001-pixel picture gives 300 pixels and about 0.2997 back.
  rangeLeft = other.rangeLeft;
  rangeRight = other.rangeRight;
  rangeTop = other.rangeTop;
  rangeBottom = other.rangeBottom;
}

DS_ViewObjCtrl::~DS_ViewObjCtrl() = default;

void DS_ViewObjCtrl::RestartTimeline() {
  DS_ABObj_Constructor::RestartTimeline();
  // With lastTime at 0, the first Clock after a restart measures from time 0, still capped by
  // kMaxClockStep.
  frameStep = 0;
  spriteClock = 0;
  lastTime = 0;
}

// Without a picture size the fractions stay as they are (nothing to divide by).
void DS_ViewObjCtrl::OnLeft(int pixels) {
  const gw::Vec2 size = gw::SpritePictureSize();
  // Guards the division; with width 0 the side's pixels change but its fraction does not.
  if (size.x > 0) rangeLeft = static_cast<float>(pixels) / size.x;
}
void DS_ViewObjCtrl::OnRight(int pixels) {
  const gw::Vec2 size = gw::SpritePictureSize();
  if (size.x > 0) rangeRight = static_cast<float>(pixels) / size.x;
}
void DS_ViewObjCtrl::OnTop(int pixels) {
  const gw::Vec2 size = gw::SpritePictureSize();
  if (size.y > 0) rangeTop = static_cast<float>(pixels) / size.y;
}
void DS_ViewObjCtrl::OnBottom(int pixels) {
  const gw::Vec2 size = gw::SpritePictureSize();
  if (size.y > 0) rangeBottom = static_cast<float>(pixels) / size.y;
}

void DS_ViewObjCtrl::FitToPicture() {
  const gw::Vec2 size = gw::SpritePictureSize();
  // Truncates toward zero; e.g. rangeRight 0.5 of a 1919-pixel picture gives 959. A side whose
  // pixels are unchanged keeps its exact fraction, while a changed side gets pixels / size back
  // through its control.
  const int left = TruncatedPixels(rangeLeft, size.x), right = TruncatedPixels(rangeRight, size.x);
  const int top = TruncatedPixels(rangeTop, size.y), bottom = TruncatedPixels(rangeBottom, size.y);
  // Set notifies only on a change.
  area.left.Set(left);
  area.right.Set(right);
  area.top.Set(top);
  area.bottom.Set(bottom);
}

// Read from the current picture size on each call, so a resize moves the range without a refit;
// with no picture size these give 0.
float DS_ViewObjCtrl::RangeLeft() const { return rangeLeft * gw::SpritePictureSize().x; }
float DS_ViewObjCtrl::RangeRight() const { return rangeRight * gw::SpritePictureSize().x; }
float DS_ViewObjCtrl::RangeTop() const { return rangeTop * gw::SpritePictureSize().y; }
float DS_ViewObjCtrl::RangeBottom() const { return rangeBottom * gw::SpritePictureSize().y; }

D3DXVECTOR3 DS_ViewObjCtrl::RandomPlacement() const {
  // x is drawn before y, so the two draws take the random sequence in that order.
  const float x = gw::randf(RangeLeft(), RangeRight());
  const float y = gw::randf(RangeTop(), RangeBottom());
  return {x, y, 0};
}

std::array<gw::gfx::VertexPT, 4> DS_ViewObjCtrl::PlacementQuad() const {
  const float l = RangeLeft(), r = RangeRight(), t = RangeTop(), b = RangeBottom();
  return {{{l, b, 1, 0, 1}, {l, t, 1, 0, 0}, {r, b, 1, 1, 1}, {r, t, 1, 1, 0}}};
}

void DS_ViewObjCtrl::Clock(float t) {
  if (!std::isfinite(t)) return;
  // The absolute value makes a backward jump advance the clock too. E.g. t going from 3.0 back to
  // 1.0 gives raw 2, capped to 0.2; with clockSpeed 50 the step is 0.2 × 50 × 0.02 = 0.2.
  const float raw = std::fabs(t - lastTime);
  frameStep = std::min(raw, kMaxClockStep) * static_cast<float>(clockSpeed.Value()) * 0.02f;
  spriteClock += frameStep;
  lastTime = t;
}

void DS_ViewObjCtrl::SerializeViewBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "view", u"DS_ViewObjCtrl", kViewBlockVersion, [this, &ar](uint32_t version) {
    // Each side is Set as it is read, so its control fires in turn; centerX and centerY have no
    // control here.
    ar.BeginRecord("area");
    gw::ArchiveSet(ar, "left", area.left);
    gw::ArchiveSet(ar, "right", area.right);
    gw::ArchiveSet(ar, "top", area.top);
    gw::ArchiveSet(ar, "bottom", area.bottom);
    gw::ArchiveSet(ar, "centerX", area.centerX);
    gw::ArchiveSet(ar, "centerY", area.centerY);
    ar.EndRecord();
    ar.Float("rangeLeft", rangeLeft);
    ar.Float("rangeRight", rangeRight);
    ar.Float("rangeTop", rangeTop);
    ar.Float("rangeBottom", rangeBottom);
    ar.Bool8("unusedFlag", unusedFlag);
    // Version-1 blocks leave clockSpeed at its current value, 50 for a new description.
    if (version >= 2) gw::ArchiveLoad(ar, "clockSpeed", clockSpeed);
    SerializeObjectBlock(ar);
  });
}
