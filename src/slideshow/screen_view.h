#pragma once
// The screen view of one screen: how picture coordinates reach its render target.
//
//   object world x (camera transform | still) x depth offset   -> source units
//   source units x placement                                    -> target pixels
//   target pixels x projection                                  -> clip space
//
// The projection is orthographic in target pixels with (0, 0) at the top-left and y down.
// The placement scales the source rectangle (the picture, or the part of it the camera
// shows) onto the placed rectangle of the picture position mode. Four border bars around
// the source rectangle cover whatever the placed picture leaves free; the renderer draws
// them last with the placement as view and the still transform as world.
//
// One view per screen, owned by that screen's player; the selected screen's view is the
// current one. This class computes matrices and quads only; the renderer draws them.
#include <array>
#include <memory>
#include <utility>

#include "base/rect.h"
#include "platform/gfx/vertex_format.h"
#include "platform/math/math3d.h"
#include "slideshow/placement.h"

namespace gw::gfx {
class Texture;
}

namespace gw {

class ScreenView {
 public:
  // Four vertices per bar in triangle-strip order (bottom-left, top-left, bottom-right,
  // top-right), source units, texture coordinates 0 ... 1 across the bar.
  using BorderQuad = std::array<gfx::VertexPT, 4>;
  // Bars are at least this many source units deep, and deeper when the free part of the
  // target needs it.
  static constexpr float kBorderDepth = 1000.0f;

  ScreenView();
  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;
  // A view that goes away stops being current and drops out of the screen mapping.
  ~ScreenView();

  // Projection, placement and border bars for a target of W x H pixels showing a source
  // rectangle of sourceWidth x sourceHeight units (a source size that is not positive is
  // taken as the target size). The picture size is kept for the objects that place
  // themselves in it.
  void SetupView(unsigned targetWidth, unsigned targetHeight, float sourceWidth,
                 float sourceHeight, float pictureWidth, float pictureHeight, int placementMode,
                 bool inTexture);

  // The camera looks at `position` (picture units; z ignored): camera transform =
  // translation (source width / 2 - x, source height / 2 - y, 0); camera offset =
  // (target width / 2 - x, target height / 2 - y, 0).
  void SetCameraTransform(bool active, Vec3 position);

  // Depth offset of an object at `depthPercent` (100 = the picture plane): f = 100 / d - 1
  // times the camera offset. A depth of 0 is treated as the picture plane.
  void SetDepthOffsetForDepth(unsigned depthPercent);
  void ResetDepthOffset() { depthOffset_ = Matrix{}; }

  // The world matrix every draw uses: in texture mode the object's own; otherwise the
  // object's world x (camera transform when active, else still) x (depth offset when the
  // camera is active).
  Matrix ComposeWorld(const Matrix& objectWorld) const;

  // A target pixel back to picture units in the plane of the picture (the inverse of
  // placement and camera).
  Vec2 TargetToPicture(Vec2 targetPixel) const;
  // Rectangles between the two spaces, through placement and camera as above: the
  // smallest rectangle holding the four converted corners. An empty rectangle stays
  // empty (its corner is converted).
  TargetRect ToTarget(const PictureRect& rect) const;
  PictureRect ToPicture(const TargetRect& rect) const;
  // The whole picture, and the whole render target, each in its own pixels.
  PictureRect PictureBounds() const { return {0, 0, pictureWidth_, pictureHeight_}; }
  TargetRect TargetBounds() const {
    return {0, 0, static_cast<float>(targetWidth_), static_cast<float>(targetHeight_)};
  }

  const Matrix& Projection() const { return projection_; }
  const Matrix& Placement() const { return placement_; }
  const Matrix& StillTransform() const { return still_; }
  const Matrix& CameraTransform() const { return cameraTransform_; }
  const Matrix& DepthOffset() const { return depthOffset_; }
  bool CameraActive() const { return cameraActive_; }
  Vec3 CameraOffset() const { return cameraOffset_; }

  float SourceWidth() const { return sourceWidth_; }
  float SourceHeight() const { return sourceHeight_; }
  float PictureWidth() const { return pictureWidth_; }
  float PictureHeight() const { return pictureHeight_; }
  unsigned TargetWidth() const { return targetWidth_; }
  unsigned TargetHeight() const { return targetHeight_; }
  int PlacementMode() const { return placementMode_; }
  bool InTexture() const { return inTexture_; }
  // The rectangle the source occupies on the target, pixels.
  const PlacedRect& Placed() const { return placed_; }

  // Left, right, top, bottom.
  const std::array<BorderQuad, 4>& BorderQuads() const { return borders_; }
  const std::shared_ptr<gfx::Texture>& BorderTexture() const { return borderTexture_; }
  void SetBorderTexture(std::shared_ptr<gfx::Texture> texture) {
    borderTexture_ = std::move(texture);
  }

 private:
  void BuildBorders();
  // Picture units (plane of the picture) to target pixels: camera or still, then placement.
  Matrix PictureToTargetMatrix() const;

  Matrix projection_;
  Matrix placement_;
  Matrix still_;
  Matrix cameraTransform_;
  Matrix depthOffset_;
  bool cameraActive_ = false;
  Vec3 cameraOffset_;
  float sourceWidth_ = 0, sourceHeight_ = 0;
  float pictureWidth_ = 0, pictureHeight_ = 0;
  unsigned targetWidth_ = 0, targetHeight_ = 0;
  int placementMode_ = kPlaceFit;
  bool inTexture_ = false;
  PlacedRect placed_;
  std::array<BorderQuad, 4> borders_{};
  std::shared_ptr<gfx::Texture> borderTexture_;
};

// The view of the screen being drawn (selected with its render unit), or nullptr.
ScreenView* CurrentScreenView();
void SetCurrentScreenView(ScreenView* view);

}  // namespace gw
