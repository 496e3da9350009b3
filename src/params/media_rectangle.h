#pragma once
// A rectangle in pixels (y grows downwards, top <= bottom) with a centre point that some
// owners use as well.
#include "params/media_param.h"
#include "params/media_param_t.h"

class MediaRectangle : public MediaParam {
 public:
  MediaRectangle() = default;
  MediaRectangle(const MediaRectangle&) = default;

  // Maps (x, y) from target pixels to picture coordinates through the current screen
  // mapping, then answers left <= x <= right and top <= y <= bottom (edges inside).
  bool Contains(float x, float y) const;

  MediaParamT<int> left;
  MediaParamT<int> right;
  MediaParamT<int> top;
  MediaParamT<int> bottom;
  MediaParamT<int> centerX;
  MediaParamT<int> centerY;
};
