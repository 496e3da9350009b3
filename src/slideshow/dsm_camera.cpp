/*
 * Serializes a slide camera's settings and key points, and moves the camera over the picture each
 * frame. ApplyCamera stores the picture size and sets the view's source size; ResetCamera, also
 * run by EnableMotion, starts from that stored size. UpdateCamera advances the speed clock and,
 * once the clock passes the segment end, has NextSegment pick a wander or path target. Between
 * segments the position eases along half a cosine.
 */
#include "slideshow/dsm_camera.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "params/param_archive.h"
#include "platform/math/math3d.h"
#include "slideshow/placement.h"
#include "slideshow/screen_view.h"

namespace {

// int32 (unused), three float32 position, float32 duration.
constexpr size_t kKeyPointBytes = 20;
// Zoomed source sizes stay exact in float and far from the unsigned range.
constexpr double kMaxSource = 16777216.0;

// Divides in double and floors, capped at 16777216 so the result stays exact in float; 1920 texels
// at zoom 2 give 960.
float ZoomedSize(unsigned size, float zoom) {
  return static_cast<float>(std::min(std::floor(static_cast<double>(size) / zoom), kMaxSource));
}

}  // namespace

DSM_Camera::DSM_Camera() = default;
DSM_Camera::~DSM_Camera() = default;

void DSM_Camera::Serialize(gw::Archive& ar, uint32_t version) {
  if (version >= 3) {
    gw::ArchiveLoad(ar, "mode", mode);
    gw::ArchiveLoad(ar, "viewWidth", viewWidth);
    gw::ArchiveLoad(ar, "viewHeight", viewHeight);
    uint32_t count = static_cast<uint32_t>(keyPoints.size());
    std::vector<std::shared_ptr<CameraKeyPoint>> read;
    const bool present = ar.BeginList("keyPoints", count, kKeyPointBytes);
    if (present) {
      const uint32_t n = ar.IsReading() ? count : static_cast<uint32_t>(keyPoints.size());
      for (uint32_t i = 0; i < n; ++i) {
        std::shared_ptr<CameraKeyPoint> point =
            ar.IsReading() ? std::make_shared<CameraKeyPoint>() : keyPoints[i];
        ar.BeginRecord(nullptr);
        int32_t unused = 0;  // always written as 0
        ar.Int32("unused", unused);
        gw::ArchiveLoad(ar, "position", point->position);
        gw::ArchiveLoad(ar, "duration", point->duration);
        ar.EndRecord();
        if (ar.IsReading()) read.push_back(std::move(point));
      }
    }
    ar.EndList();
    // The points read replace keyPoints only after the whole list and only when it was present;
    // otherwise the current points stay.
    if (present && ar.IsReading()) keyPoints = std::move(read);
  } else {
    // Older cameras had only an on/off switch for wandering.
    int32_t wander = mode.Value() != 0 ? 1 : 0;
    ar.Int32("wander", wander);
    // Any non-zero switch becomes mode 1; writing stores 1 for modes 1 and 2 alike.
    if (ar.IsReading()) mode.Sync(wander != 0 ? 1 : 0);
  }
  gw::ArchiveSet(ar, "zoom", zoom);
  gw::ArchiveSet(ar, "speed", speed);
  if (version >= 2) borderPicture.Serialize(ar, "borderPicture");
}

float DSM_Camera::EffectiveZoom() const {
  const float z = zoom.Scaled();
  // A negative, zero, infinite or NaN zoom gives 1, keeping the divisions by z defined.
  return (z > 0 && std::isfinite(z)) ? z : 1.0f;
}

void DSM_Camera::ApplyCamera(gw::ScreenView& view, unsigned targetWidth, unsigned targetHeight,
                             unsigned pictureWidth, unsigned pictureHeight, int placementMode,
                             bool inTexture) {
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  float sourceWidth = static_cast<float>(pictureWidth);
  float sourceHeight = static_cast<float>(pictureHeight);
  // Texture placement or a stopped camera shows the whole picture; mode 2 without a view size does
  // too.
  if (motionSwitch.Value() == 1 && placementMode != gw::kPlaceTexture) {
    if (mode.Value() == 1) {
      const float z = EffectiveZoom();
      sourceWidth = ZoomedSize(pictureWidth, z);
      sourceHeight = ZoomedSize(pictureHeight, z);
    } else if (mode.Value() == 2 && viewWidth.Value() != 0 && viewHeight.Value() != 0) {
      sourceWidth = static_cast<float>(viewWidth.Value());
      sourceHeight = static_cast<float>(viewHeight.Value());
    }
  }
  view.SetupView(targetWidth, targetHeight, sourceWidth, sourceHeight,
                 static_cast<float>(pictureWidth), static_cast<float>(pictureHeight),
                 placementMode, inTexture);
}

void DSM_Camera::ResetCamera() {
  // The centre comes from the size given to the last ApplyCamera; before any call it is the
  // origin.
  start_ = target_ = position_ = {static_cast<float>(pictureWidth_) / 2,
                                  static_cast<float>(pictureHeight_) / 2, 0};
  segmentStart_ = segmentEnd_ = 0;
  if (mode.Value() == 2 && !keyPoints.empty()) {
    start_ = target_ = position_ = keyPoints.front()->position.Value();
  }
  cursor_ = 0;
  forward_ = true;
  // With the clock and the segment end both at 0, the next UpdateCamera starts a segment at once.
  speed.SetPosition(0);
  speed.SetLastTime(0);
}

bool DSM_Camera::EnableMotion(bool on) {
  const bool was = motionSwitch.Value() == 1;
  motionSwitch.Set(on ? 1 : 0);
  ResetCamera();
  return was;
}

void DSM_Camera::UpdateCamera(gw::ScreenView& view, float t) {
  // The clock runs even while the camera holds still.
  speed.Advance(t);
  const float p = speed.Position();
  if (mode.Value() == 0 || motionSwitch.Value() != 1) {
    view.SetCameraTransform(false, position_);
    return;
  }
  if (p >= segmentEnd_) NextSegment(p);
  // A leg without length (a path too short to walk, a zero duration) is already done.
  float k = 1.0f;
  const float length = segmentEnd_ - segmentStart_;
  if (length > 0) {
    // A 6-unit leg at 3 units in gives u = pi/2 and k = 0.5; k runs from 0 at the leg's start to 1
    // at its end.
    const float u = (p - segmentStart_) * gw::kPi / length;
    k = (1.0f - std::cos(u)) / 2.0f;
  }
  position_ = start_ + (target_ - start_) * k;
  view.SetCameraTransform(true, position_);
}

void DSM_Camera::NextSegment(float p) {
  start_ = target_;
  segmentStart_ = p;
  if (mode.Value() == 1) NextWanderTarget(p);
  else if (mode.Value() == 2) NextPathTarget(p);
}

void DSM_Camera::NextWanderTarget(float p) {
  const float z = EffectiveZoom();
  // The target is left unchanged, so start and target coincide and the camera rests for 0.5 clock
  // units.
  if (gw::rand() % 2 == 0) {  // a short pause where the camera is
    segmentEnd_ = p + 0.5f;
    return;
  }
  const float r1 = gw::randf(-1.0f, 1.0f);
  const float r2 = gw::randf(-1.0f, 1.0f);
  // With z = 2 and a width of 1000, x falls in 250 ... 750, so a view half the picture wide stays
  // within it.
  target_.x = (r1 * (1.0f - z) / z + 1.0f) * static_cast<float>(pictureWidth_) / 2.0f;
  target_.y = (r2 * (1.0f - z) / z + 1.0f) * static_cast<float>(pictureHeight_) / 2.0f;
  segmentEnd_ = p + gw::randf(5.0f, 7.0f);
}

float DSM_Camera::KeyDuration(std::size_t index) const {
  const float d = keyPoints[index]->duration.Value();
  // A NaN or infinite duration counts as 0, so that leg ends at once.
  return std::isfinite(d) ? d : 0.0f;
}

void DSM_Camera::NextPathTarget(float p) {
  const std::size_t n = keyPoints.size();
  if (n < 2) return;  // nothing to walk: the camera stays
  // Key points removed since the reset: start over from K0.
  if (cursor_ >= n) {
    cursor_ = 0;
    forward_ = true;
  }
  if (forward_) {
    segmentEnd_ = p + KeyDuration(cursor_);
    ++cursor_;
    // At the last point the walk turns back: with three points the targets run K1, K2, K1, K0, K1
    // ..., and the last point's duration is never the one kept.
    if (cursor_ >= n) {
      forward_ = false;
      cursor_ = n - 2;
      segmentEnd_ = p + KeyDuration(cursor_);
    }
  } else {
    --cursor_;
    segmentEnd_ = p + KeyDuration(cursor_);
  }
  if (cursor_ == 0) forward_ = true;
  target_ = keyPoints[cursor_]->position.Value();
}
