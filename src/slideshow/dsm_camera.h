#pragma once
// The camera of a slide, embedded in its background. Modes:
//   0  still: the whole picture, placed by the picture position mode;
//   1  wander: shows the picture magnified by `zoom` and glides between random points,
//      pausing now and then;
//   2  path: shows a view of viewWidth x viewHeight texels and walks its key points
//      K0 -> ... -> Kn-1 -> ... -> K0 -> ..., the leg between Ki and Ki+1 lasting the
//      duration of Ki in either direction.
// Motion runs on the `speed` clock and only while the motion switch is 1 (the slide is
// playing); each leg eases in and out along half a cosine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "doc/ds_iof_item.h"
#include "params/media_param_t.h"
#include "params/media_speed_param.h"
#include "params/uints_sclale_to.h"
#include "slideshow/camera_key_point.h"
#include "slideshow/picture_link_key.h"

namespace gw {
class ScreenView;
}

class DSM_Camera : public DS_IOF_Item {
 public:
  DSM_Camera();
  DSM_Camera(const DSM_Camera&) = delete;
  DSM_Camera& operator=(const DSM_Camera&) = delete;
  ~DSM_Camera() override;

  GW_DOC_CLASS_NAME(DSM_Camera)
  uint32_t CurrentVersion() const override { return 3; }
  // Version 3: mode, view size, key points. Versions 1 and 2: a motion switch that becomes
  // mode 1 when not 0. Version 2 on: the border picture link.
  void Serialize(gw::Archive& ar, uint32_t version) override;

  // Remembers the picture size and sets `view` up for the target. The source is the
  // picture, or while the camera moves (switch 1, not texture mode) the zoomed-in part
  // (mode 1) or the view size (mode 2; the picture when no view size is set yet).
  void ApplyCamera(gw::ScreenView& view, unsigned targetWidth, unsigned targetHeight,
                   unsigned pictureWidth, unsigned pictureHeight, int placementMode,
                   bool inTexture);
  // Back to the start of a slide: looking at the picture centre (path mode: at K0), the
  // speed clock at 0, a new segment due.
  void ResetCamera();
  // Per frame with the show time t in seconds: advances the speed clock (a step is at most
  // 0.2 s) and moves the camera of `view`.
  void UpdateCamera(gw::ScreenView& view, float t);
  // Sets the motion switch and resets the motion; answers whether the switch was 1. The
  // caller applies the camera again.
  bool EnableMotion(bool on);

  // ---- settings ----
  MediaParamT<int> mode{0};
  UINTSclaleTo<float> zoom{120, 0.01f};    // magnification while wandering
  MediaSpeedParam speed{50, 0.02f};        // 1.0 clock unit per second
  MediaParamTB<int> motionSwitch{0};       // 1 while the slide plays
  gw::PictureLinkKey borderPicture{u"common_res.dll", 6};
  MediaParamT<unsigned> viewWidth;         // path mode source size, texels
  MediaParamT<unsigned> viewHeight;
  std::vector<std::shared_ptr<CameraKeyPoint>> keyPoints;

  // ---- motion state (run time only) ----
  D3DXVECTOR3 Position() const { return position_; }
  D3DXVECTOR3 StartPoint() const { return start_; }
  D3DXVECTOR3 TargetPoint() const { return target_; }
  float SegmentStart() const { return segmentStart_; }
  float SegmentEnd() const { return segmentEnd_; }
  std::size_t PathCursor() const { return cursor_; }
  bool PathForward() const { return forward_; }

 private:
  void NextSegment(float p);
  void NextWanderTarget(float p);
  void NextPathTarget(float p);
  float KeyDuration(std::size_t index) const;
  // The zoom factor; a zero or broken zoom setting counts as 1.
  float EffectiveZoom() const;

  unsigned pictureWidth_ = 0, pictureHeight_ = 0;
  D3DXVECTOR3 start_, target_, position_;
  float segmentStart_ = 0, segmentEnd_ = 0;  // positions of the speed clock
  std::size_t cursor_ = 0;
  bool forward_ = true;
};
