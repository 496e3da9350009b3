#pragma once
// The root of a show: the ordered slides, the audio files, and the timing that shows each
// slide for its fade-in, display and fade-out times, fades through black between slides
// (a black full-screen quad whose alpha follows the fades) and wraps after the last slide.
//
//   elapsed e = t - slide start:  0 ...... F ........... F+D ........ F+D+O | next slide
//   overlay alpha:                1 -> 0   0               0 -> 1           (switch when
//                                                                            e > F+D+O)
// The first slide starts fully visible. With one slide nothing advances or fades; a slide
// with hold 1 fades in but never fades out or advances.
//
// Stream: "DS_SlideShow_Light", uint32 version (1, not examined), uint32 count + tagged
// slides (slide registry), uint32 count + audio files.
//
// Lifecycle: read -> CreateObjects, SetPicturePosition (by the player) -> Update/Render per
// frame. Needs the current device, screen view and resource store (set by the player).
#include <cstdint>
#include <memory>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "doc/ds_iof_item.h"

class DS_SlideContainer;
class DS_AudioFile;

class DS_SlideShow_Light : public DS_IOF_Item {
 public:
  DS_SlideShow_Light();
  DS_SlideShow_Light(const DS_SlideShow_Light&) = delete;
  DS_SlideShow_Light& operator=(const DS_SlideShow_Light&) = delete;
  ~DS_SlideShow_Light() override;

  GW_DOC_CLASS_NAME(DS_SlideShow_Light)
  uint32_t CurrentVersion() const override { return 1; }
  // Refuses (media error) a show without slides or with a slide that is not there.
  void Serialize(gw::Archive& ar, uint32_t version) override;

  virtual void Render(bool keepTarget);
  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  // t: show time in seconds from the player.
  virtual void Update(float t);
  virtual void StartSlide();
  // The back buffer's corners in pixels, strip order (0, H), (0, 0), (W, H), (W, 0).
  virtual gw::OverlayQuad GetScreenQuad() const;

  void CreateObjects();
  void SetPicturePosition(int mode);

  // ---- state, for the player and tests ----
  DS_SlideContainer* CurrentSlide() const { return current_.get(); }
  size_t CurrentSlideIndex() const;  // slides.size() when there is none
  float SlideStartTime() const { return slideStart_; }
  unsigned NextSlideIndex() const { return nextSlide_; }
  float LastTime() const { return lastTime_; }
  bool HasOverlay() const { return hasOverlay_; }
  const gw::OverlayQuad& Overlay() const { return overlay_; }
  uint8_t OverlayAlpha() const { return static_cast<uint8_t>(overlay_.vertices[0].color >> 24); }

  std::vector<std::shared_ptr<DS_SlideContainer>> slides;
  std::vector<std::shared_ptr<DS_AudioFile>> audioFiles;

 private:
  void SetOverlayAlpha(float a);

  std::shared_ptr<DS_SlideContainer> current_;
  float slideStart_ = 0.0f;
  unsigned nextSlide_ = 1;
  gw::OverlayQuad overlay_{};
  bool hasOverlay_ = false;
  float lastTime_ = 0.0f;
};
