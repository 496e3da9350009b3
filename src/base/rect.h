#pragma once
// A rectangle (x, y, width, height; y grows downwards) in one named space of pixels. The
// space is part of the type, so a rectangle of one space cannot be handed on where another
// is meant; the screen view converts between picture and target pixels.
namespace gw {

enum class PixelSpace {
  Picture,  // pixels of the slide's picture, where scene objects lie
  Target,   // pixels of the render target a screen view draws into
  Window,   // pixels of a window's client area (dialog controls)
};

template <PixelSpace Space>
struct RectIn {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const RectIn&, const RectIn&) = default;
};

using PictureRect = RectIn<PixelSpace::Picture>;
using TargetRect = RectIn<PixelSpace::Target>;
using WindowRect = RectIn<PixelSpace::Window>;

}  // namespace gw
