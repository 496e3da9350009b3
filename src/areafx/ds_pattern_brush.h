#pragma once
// A tiled pattern laid over the mask: a picture or an image sequence repeated across the
// picture at `patternScale` of its own size, turned by `patternAngle`, shifted by the
// offsets and flipped by the switches. An image sequence plays its frames on the speed
// clock. Nothing is drawn while the pattern has no picture, its size is zero or the scale
// is zero.
//
// Block: "DS_PatternBrush", uint32 version (1), pattern link (string, int64), int32
// flipVertical, int32 flipHorizontal, uint32 patternAngle (loaded), uint32 patternScale,
// offsetX, offsetY (each Set), then the DS_FX_Constructor block. DS_PatternBrushC is the
// same kind under its own class name.
#include <array>
#include <vector>

#include "areafx/ds_fx_constructor.h"
#include "doc/store/ds_image_file_link.h"

class DS_PatternBrush : public DS_FX_Constructor {
 public:
  static constexpr int32_t kEffectNumber = 78;

  DS_PatternBrush();
  DS_PatternBrush(const DS_PatternBrush& other);
  ~DS_PatternBrush() override;

  GW_DOC_CLASS_NAME(DS_PatternBrush)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The pattern's frames, durations and size (module keys from the module's image
  // sequence, files from the store), current frame 0; then the base's binding.
  void BindResources(const gw::PaintSurface* surface) override;
  // The speed clock, then the frame: it advances when the current frame's duration is less
  // than the clock's way since the last change; a clock that went back restarts the measure.
  void UpdateEffect(float t) override;
  // "mix_color"; with a picture: "Pattern", "scale", "offset", "coord_transf", then the
  // picture draw.
  void RenderEffect(DS_ABRender& renderContext) override;
  // Nothing to tile, nothing drawn: the brush then takes no part in the scene chain.
  bool CanDraw() const override { return HasPattern() && DS_FX_Constructor::CanDraw(); }

  // (M11, M12, M21, M22) of scaling by the repeat factors (rx, ry), then turning by
  // `degrees`: rx = W / (width x scale), ry = H / (height x scale), each negated by its
  // flip switch.
  static std::array<float, 4> CoordTransform(float rx, float ry, unsigned degrees);

  // Whether there is something to tile: a current picture of non-zero size at a positive
  // scale.
  bool HasPattern() const;
  size_t FrameCount() const { return frames_.size(); }
  size_t CurrentFrame() const { return frame_; }
  // Sets the pattern up directly (tests, and owners that hold the frames already).
  void SetFrames(std::vector<gw::gfx::TexturePtr> frames, std::vector<float> durations, uint32_t width,
                 uint32_t height);

  DS_ImageFileLink pattern;
  MediaParamT<int> flipVertical{0};
  MediaParamT<int> flipHorizontal{0};
  MediaParamT<unsigned> patternAngle{0};
  UINTSclaleTo<float> patternScale{100, 0.01f};
  UINTSclaleTo<float> offsetX{0, -0.01f};
  UINTSclaleTo<float> offsetY{0, 0.01f};

 private:
  std::vector<gw::gfx::TexturePtr> frames_;
  std::vector<float> durations_;
  uint32_t width_ = 0, height_ = 0;
  size_t frame_ = 0;
  float changedAt_ = 0;  // clock position at the last frame change
  float lastPosition_ = 0;
};
