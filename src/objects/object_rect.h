#pragma once
// A rectangle a scene object covers, in picture pixels (y grows downwards).
namespace gw {

struct ObjectRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ObjectRect&, const ObjectRect&) = default;
};

}  // namespace gw
