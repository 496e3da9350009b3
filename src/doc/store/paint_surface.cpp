#include "doc/store/paint_surface.h"

#include <algorithm>
#include <vector>

namespace gw {

bool PaintedArea::Empty() const {
  return !whole && std::all_of(tiles.begin(), tiles.end(), [](uint8_t t) { return t == 0; });
}

PaintedArea PaintedArea::None() {
  PaintedArea area;
  area.whole = false;
  return area;
}

PaintedArea PaintedArea::FromPixels(const gfx::Pixels& pixels) {
  const uint32_t w = pixels.width, h = pixels.height;
  if (w == 0 || h == 0 || pixels.rgba.size() != size_t{w} * h * 4) return PaintedArea{};
  // Marks the tiles each painted texel can reach. Tile i spans texels i·w/kTiles … (i+1)·w/kTiles; a
  // linear sample anywhere in it reads texels from floor(i·w/kTiles) − 1 to
  // ceil((i+1)·w/kTiles), so a texel at x reaches the tiles whose span, widened by one
  // texel each way, holds x.
  auto reach = [](uint32_t x, uint32_t size, uint32_t* first, uint32_t* last) {
    // Tile i holds x when floor(i·size/k) − 1 <= x <= ceil((i+1)·size/k).
    uint32_t lo = PaintedArea::kTiles, hi = 0;
    for (uint32_t i = 0; i < PaintedArea::kTiles; ++i) {
      const uint64_t begin = uint64_t{i} * size / PaintedArea::kTiles;
      const uint64_t end = (uint64_t{i + 1} * size + PaintedArea::kTiles - 1) / PaintedArea::kTiles;
      if (uint64_t{x} + 1 >= begin && x <= end) {
        lo = std::min(lo, i);
        hi = std::max(hi, i);
      }
    }
    *first = lo;
    *last = hi;
  };
  PaintedArea area = None();
  std::vector<uint32_t> firstColumn(w), lastColumn(w);
  for (uint32_t x = 0; x < w; ++x) reach(x, w, &firstColumn[x], &lastColumn[x]);
  std::vector<uint8_t> rowTiles(PaintedArea::kTiles);
  for (uint32_t y = 0; y < h; ++y) {
    std::fill(rowTiles.begin(), rowTiles.end(), uint8_t{0});
    bool any = false;
    const uint8_t* p = &pixels.rgba[size_t{y} * w * 4];
    for (uint32_t x = 0; x < w; ++x, p += 4) {
      if (p[0] == 0 || p[3] == 0) continue;
      for (uint32_t i = firstColumn[x]; i <= lastColumn[x]; ++i) rowTiles[i] = 1;
      any = true;
    }
    if (!any) continue;
    uint32_t first = 0, last = 0;
    reach(y, h, &first, &last);
    for (uint32_t j = first; j <= last; ++j)
      for (uint32_t i = 0; i < PaintedArea::kTiles; ++i)
        if (rowTiles[i]) area.tiles[j * PaintedArea::kTiles + i] = 1;
  }
  return area;
}

bool PaintSurface::Create(gfx::Device& device, const gfx::TexturePtr& seed, Error* error) {
  Release();
  gfx::TexturePtr a = device.CreateRenderTarget(width_, height_, error);
  gfx::TexturePtr b = a ? device.CreateRenderTarget(width_, height_, error) : nullptr;
  if (!a || !b) return false;
  const gfx::TexturePtr previous = device.RenderTarget();
  bool cleared = true;
  for (const gfx::TexturePtr& t : {a, b}) {
    if (device.SetRenderTarget(t))
      device.Clear(gfx::kClearTarget, 0x00000000);
    else
      cleared = false;
  }
  device.SetRenderTarget(previous);
  // Cleared and without a seed nothing is painted; a seed is read back once to find its
  // painted tiles.
  area_ = cleared ? PaintedArea::None() : PaintedArea{};
  if (seed) {
    gfx::Pixels pixels;
    if (device.CopyTexture(seed, a)) area_ = device.ReadPixels(a, &pixels) ? PaintedArea::FromPixels(pixels) : PaintedArea{};
  }
  targets_[0] = std::move(a);
  targets_[1] = std::move(b);
  current_ = 0;
  return true;
}

void PaintSurface::Release() {
  targets_[0].reset();
  targets_[1].reset();
}

}  // namespace gw
