#pragma once
// Where a picture of source size sw x sh lands on a target of W x H pixels.
//
//   stretch (0, 3 and any other value): the whole target;
//   fit  (1): the whole picture visible, centred, borders where it leaves room;
//   fill (2): the whole target covered, centred, the picture overflowing.
namespace gw {

constexpr int kPlaceStretch = 0;
constexpr int kPlaceFit = 1;
constexpr int kPlaceFill = 2;
// Used while rendering into a scene texture: no camera, stretched.
constexpr int kPlaceTexture = 3;

// Target pixels; may reach outside the target (fill).
struct PlacedRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

// `sourceWidth` and `sourceHeight` must be positive.
PlacedRect PlacePicture(int mode, float targetWidth, float targetHeight, float sourceWidth,
                        float sourceHeight);

}  // namespace gw
