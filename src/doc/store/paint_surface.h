#pragma once
// A double-buffered pair of render targets that brushes and particle painters paint a mask
// into: one is current (read), the other is drawn into, and Swap exchanges them. The store
// creates one per GUID, seeded from the document's image of that GUID, and re-creates it
// after a device reset (render targets do not survive one).
//
// A surface also knows where it is painted: a coarse grid of tiles over its texture space,
// found once when it is created (from the seed, read back) so that effects weighted by the
// mask can draw only over those tiles. Whoever paints into a target after Create calls
// MarkPainted (the whole surface then counts as painted).
#include <array>
#include <cstdint>

#include "base/error.h"
#include "platform/gfx/device.h"

namespace gw {

// Which tiles of a kTiles × kTiles grid over a mask's texture space (0 … 1 both ways, v = 0
// at the top) hold painted texels, or may read them: a tile counts when any texel that
// linear filtering at a point of the tile can reach has red and alpha both above 0 (the
// weight "red × alpha" of the area effects). Outside the painted tiles every sample of the
// mask weighs exactly 0.
struct PaintedArea {
  static constexpr uint32_t kTiles = 32;

  // True: painted everywhere as far as anyone knows (the default, and after MarkPainted).
  bool whole = true;
  std::array<uint8_t, kTiles * kTiles> tiles{};  // row-major, top row first; 1 = painted

  bool Painted(uint32_t column, uint32_t row) const { return whole || tiles[row * kTiles + column] != 0; }
  // No tile painted: a mask-weighted effect cannot change a pixel.
  bool Empty() const;
  bool operator==(const PaintedArea&) const = default;

  // Nothing painted.
  static PaintedArea None();
  // The area of `pixels` (read back from a mask target, row 0 the top row). An empty or
  // inconsistent buffer answers the whole surface.
  static PaintedArea FromPixels(const gfx::Pixels& pixels);
};

class PaintSurface {
 public:
  static constexpr uint32_t kSize = 512;

  PaintSurface(uint32_t width = kSize, uint32_t height = kSize) : width_(width), height_(height) {}

  // Creates both targets, clears them to transparent black and copies `seed` (may be null)
  // into the current one, scaled to fit. The device's render target is left as it was.
  // False (and no targets) when the device cannot create them.
  bool Create(gfx::Device& device, const gfx::TexturePtr& seed, Error* error);
  void Release();

  const gfx::TexturePtr& Current() const { return targets_[current_]; }
  const gfx::TexturePtr& Other() const { return targets_[1 - current_]; }
  void Swap() { current_ = 1 - current_; }
  bool IsValid() const { return targets_[0] != nullptr && targets_[1] != nullptr; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

  // Where the current target is painted (see PaintedArea); the whole surface when it was
  // painted after Create or its seed could not be read back.
  const PaintedArea& Area() const { return area_; }
  void MarkPainted() { area_ = PaintedArea{}; }

 private:
  uint32_t width_, height_;
  gfx::TexturePtr targets_[2];
  int current_ = 0;
  PaintedArea area_;
};

}  // namespace gw
