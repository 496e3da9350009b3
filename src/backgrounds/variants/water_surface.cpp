/*
 * Simulates a grid of heights and velocities. GridSize and Resize fix the dimensions, and Clear
 * sizes both vectors from them. Drops push velocity down around one cell, and Update runs
 * relaxation steps, then restarts a surface whose heights left the finite range. Resize must set
 * columns_ and rows_ before it calls Clear, because Clear allocates from them.
 */
#include "backgrounds/variants/water_surface.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"

namespace gw {

namespace {

// Non-positive values and NaN give 0. The cap keeps the cast to uint32_t in range, and clearing
// the low bit makes the result even: 129.7 becomes 129, then 128.
uint32_t Even(double v) {
  if (!(v > 0)) return 0;
  const double capped = std::min(v, 1.0e9);
  return static_cast<uint32_t>(capped) & ~1u;
}

bool Usable(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

WaterSurface::WaterSurface() { Clear(); }

void WaterSurface::GridSize(float a, float b, float c, float d, uint32_t* columns, uint32_t* rows) {
  *columns = *rows = 4;
  if (!Usable(a) || !Usable(b) || !Usable(c) || !Usable(d)) return;
  // Example: a = 4, b = 3, c = 1, d = 1 gives 128 columns and trunc(128 × 0.75) = 96 rows, 12288
  // cells. With d = 4 it gives 512 × 384, which is too many, so the columns become Even(65536 /
  // 384) = 170.
  uint32_t cols = Even(std::trunc(128.0 * d));
  uint32_t rws = Even(std::trunc(double(cols) * (double(b) / a) * c));
  if (uint64_t{cols} * rws > kMaxCells) cols = Even(std::trunc(double(kMaxCells) / rws));
  // A grid needs inner cells: at least 4 each way, and still within kMaxCells after that.
  cols = std::max(cols, 4u);
  rws = std::max(rws, 4u);
  if (uint64_t{cols} * rws > kMaxCells) rws = Even(double(kMaxCells) / cols);
  *columns = cols;
  *rows = rws;
}

void WaterSurface::Resize(float a, float b, float c, float d) {
  GridSize(a, b, c, d, &columns_, &rows_);
  Clear();
}

void WaterSurface::Clear() {
  height_.assign(size_t{columns_} * rows_, 0.0f);
  velocity_.assign(size_t{columns_} * rows_, 0.0f);
}

void WaterSurface::Drop() {
  const uint32_t x = 1 + static_cast<uint32_t>(gw::rand()) % (columns_ - 2);
  const uint32_t y = 1 + static_cast<uint32_t>(gw::rand()) % (rows_ - 2);
  DropAt(x, y);
}

void WaterSurface::DropAt(uint32_t x, uint32_t y) {
  if (x < 1 || y < 1 || x + 1 >= columns_ || y + 1 >= rows_) return;
  const float s = settings.dropStrength;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // The nine weights add up to 1 (0.25 + 4 × 0.125 + 4 × 0.0625), so one drop removes
      // dropStrength of velocity in total.
      const float w = (dx == 0 && dy == 0) ? 0.25f : (dx == 0 || dy == 0) ? 0.125f : 0.0625f;
      velocity_[Index(x + dx, y + dy)] -= s * w;
    }
}

void WaterSurface::Step() {
  const uint32_t w = columns_, h = rows_;
  const float damping = settings.damping;
  double sum = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const size_t i = Index(x, y);
      if (x == 0 || y == 0 || x + 1 == w || y + 1 == h) {
        height_[i] = velocity_[i] = 0;
        continue;
      }
      // Heights change only after the whole pass, so every cell reads its neighbours' heights from
      // the previous step. The eight neighbour weights add up to 1.
      const float diagonal = height_[i - w - 1] + height_[i - w + 1] + height_[i + w - 1] + height_[i + w + 1];
      const float edge = height_[i - w] + height_[i + w] + height_[i - 1] + height_[i + 1];
      const float n = diagonal * (1.0f / 12) + edge * (1.0f / 6);
      velocity_[i] = velocity_[i] * damping + (n - height_[i]) * 0.25f;
      sum += height_[i] + velocity_[i];
    }
  }
  // The mean is taken over all w × h cells, border included. With stepGain 1 it equals the mean of
  // the new heights before the subtraction.
  const float mean = static_cast<float>(sum / (double(w) * h));
  const float gain = settings.stepGain;
  for (size_t i = 0; i < height_.size(); ++i) height_[i] += velocity_[i] * gain - mean;
}

void WaterSurface::Update() {
  for (int i = 0; i < kStepsPerUpdate; ++i) Step();
  // Settings out of the stable range could make the surface grow without bound; a surface
  // that has left the finite numbers starts again at rest rather than draw garbage.
  for (size_t i = 0; i < height_.size(); i += 1 + height_.size() / 64)
    if (!std::isfinite(height_[i]) || std::fabs(height_[i]) > 1.0e6f) {
      Clear();
      return;
    }
  // The strided check above samples about 64 cells (a stride of 193 for 12288 cells) and can step
  // past the last cell, so the last cell is checked here.
  if (!height_.empty() && !std::isfinite(height_.back())) Clear();
}

}  // namespace gw
