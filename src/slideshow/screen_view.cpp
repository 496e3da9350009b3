/*
 * Computes each view's projection, placement and border bars in SetupView. SetupView must run
 * before the camera, depth and conversion calls, because they read the sizes and placement it
 * stores. Conversions between picture units and target pixels go through one matrix (camera or
 * still transform, then placement) and its inverse. A raw global pointer marks the current view,
 * and a destroyed view clears it and leaves the screen mapping.
 */
#include "slideshow/screen_view.h"

#include <algorithm>
#include <cmath>

#include "slideshow/screen_map.h"

namespace gw {

namespace {

ScreenView* g_current = nullptr;

// Source units needed for a bar to reach `freePixels` at `pixelsPerUnit`.
float BarDepth(float freePixels, float pixelsPerUnit) {
  float depth = ScreenView::kBorderDepth;
  if (freePixels > 0 && pixelsPerUnit > 0) {
    // Example: 100 free pixels at 0.5 pixels per unit need 201 units, below the 1000-unit minimum,
    // so 1000 stays; at 0.01 pixels per unit the depth becomes 10001.
    const float needed = std::ceil(freePixels / pixelsPerUnit) + 1.0f;
    if (std::isfinite(needed)) depth = std::max(depth, needed);
  }
  return depth;
}

ScreenView::BorderQuad Bar(float x0, float y0, float x1, float y1) {
  return {{{x0, y1, 0, 0, 1}, {x0, y0, 0, 0, 0}, {x1, y1, 0, 1, 1}, {x1, y0, 0, 1, 0}}};
}

}  // namespace

ScreenView::ScreenView() = default;

ScreenView::~ScreenView() {
  if (g_current == this) g_current = nullptr;
  ForgetViewInScreenMapping(this);
}

void ScreenView::SetupView(unsigned targetWidth, unsigned targetHeight, float sourceWidth,
                           float sourceHeight, float pictureWidth, float pictureHeight,
                           int placementMode, bool inTexture) {
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  const float W = static_cast<float>(targetWidth);
  const float H = static_cast<float>(targetHeight);
  // A source without area (no picture yet) maps one unit to one pixel.
  if (!(sourceWidth > 0) || !std::isfinite(sourceWidth)) sourceWidth = W > 0 ? W : 1;
  if (!(sourceHeight > 0) || !std::isfinite(sourceHeight)) sourceHeight = H > 0 ? H : 1;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  placementMode_ = placementMode;
  inTexture_ = inTexture;

  // Left 0, right W, bottom H and top 0 put pixel (0,0) at the top-left, with y growing downward.
  projection_ = MatrixOrthoOffCenterLH(0, W, H, 0, -5000, 5000);
  placed_ = PlacePicture(placementMode, W, H, sourceWidth, sourceHeight);
  // Scales source units to the placed size, then moves them to its corner. A 400x300 source fitted
  // on 800x600 is placed at (0,0,800,600), so unit (400,300) maps to pixel (800,600).
  placement_ = MatrixScaling(placed_.Width() / sourceWidth, placed_.Height() / sourceHeight, 1) *
               MatrixTranslation(placed_.left, placed_.top, 0);
  BuildBorders();
}

void ScreenView::BuildBorders() {
  const float sw = sourceWidth_, sh = sourceHeight_;
  const float W = static_cast<float>(targetWidth_), H = static_cast<float>(targetHeight_);
  // Each axis takes the wider of its two free margins, converted to source units, so one depth
  // serves both bars on that axis.
  const float dx = BarDepth(std::max(placed_.left, W - placed_.right), placed_.Width() / sw);
  const float dy = BarDepth(std::max(placed_.top, H - placed_.bottom), placed_.Height() / sh);
  borders_[0] = Bar(-dx, -dy, 0, sh + dy);      // left, with the corners
  borders_[1] = Bar(sw, -dy, sw + dx, sh + dy);  // right, with the corners
  borders_[2] = Bar(0, -dy, sw, 0);              // top
  borders_[3] = Bar(0, sh, sw, sh + dy);         // bottom
}

void ScreenView::SetCameraTransform(bool active, Vec3 position) {
  cameraActive_ = active;
  // Moves the looked-at point to the source centre: looking at (100,50) in a 400x300 source shifts
  // by (100,100). This reads the sizes SetupView stored.
  cameraTransform_ =
      MatrixTranslation(sourceWidth_ / 2 - position.x, sourceHeight_ / 2 - position.y, 0);
  // The same centring in target pixels; SetDepthOffsetForDepth scales it.
  cameraOffset_ = {static_cast<float>(targetWidth_) / 2 - position.x,
                   static_cast<float>(targetHeight_) / 2 - position.y, 0};
}

void ScreenView::SetDepthOffsetForDepth(unsigned depthPercent) {
  // Example: depth 50 gives f = 1, one full camera offset; depth 200 gives -0.5; depth 100 gives
  // 0, no shift.
  const float f = depthPercent == 0 ? 0.0f : 100.0f / static_cast<float>(depthPercent) - 1.0f;
  depthOffset_ = MatrixTranslation(f * cameraOffset_.x, f * cameraOffset_.y, f * cameraOffset_.z);
}

Matrix ScreenView::ComposeWorld(const Matrix& objectWorld) const {
  if (placementMode_ == kPlaceTexture) return objectWorld;
  if (!cameraActive_) return objectWorld * still_;
  return objectWorld * cameraTransform_ * depthOffset_;
}

Matrix ScreenView::PictureToTargetMatrix() const {
  const bool camera = cameraActive_ && placementMode_ != kPlaceTexture;
  return (camera ? cameraTransform_ : still_) * placement_;
}

Vec2 ScreenView::TargetToPicture(Vec2 targetPixel) const {
  bool ok = false;
  // Recomputed on each call, so it follows the current camera. A singular matrix leaves the pixel
  // unchanged.
  const Matrix back = MatrixInverse(PictureToTargetMatrix(), &ok);
  if (!ok) return targetPixel;
  const Vec3 p = Vec3TransformCoord({targetPixel.x, targetPixel.y, 0}, back);
  return {p.x, p.y};
}

namespace {

// The bounding rectangle of `rect`'s four corners carried through `m` (z = 0).
template <class To, class From>
To TransformRect(const From& rect, const Matrix& m) {
  const float xs[2] = {rect.x, rect.x + rect.width};
  const float ys[2] = {rect.y, rect.y + rect.height};
  float left = 0, top = 0, right = 0, bottom = 0;
  // The first corner seeds all four bounds, because starting from zero would pull every rectangle
  // toward the origin.
  bool first = true;
  for (float x : xs) {
    for (float y : ys) {
      const Vec3 p = Vec3TransformCoord({x, y, 0}, m);
      left = first ? p.x : std::min(left, p.x);
      right = first ? p.x : std::max(right, p.x);
      top = first ? p.y : std::min(top, p.y);
      bottom = first ? p.y : std::max(bottom, p.y);
      first = false;
    }
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

TargetRect ScreenView::ToTarget(const PictureRect& rect) const {
  return TransformRect<TargetRect>(rect, PictureToTargetMatrix());
}

PictureRect ScreenView::ToPicture(const TargetRect& rect) const {
  bool ok = false;
  const Matrix back = MatrixInverse(PictureToTargetMatrix(), &ok);
  // A view that cannot be inverted (no target yet) leaves the numbers as they are, as the
  // point conversion does.
  if (!ok) return {rect.x, rect.y, rect.width, rect.height};
  return TransformRect<PictureRect>(rect, back);
}

ScreenView* CurrentScreenView() { return g_current; }

void SetCurrentScreenView(ScreenView* view) { g_current = view; }

}  // namespace gw
