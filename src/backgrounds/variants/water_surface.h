#pragma once
// A simulated water surface: a grid of cells, each with a height and a vertical velocity.
// Drops push the velocity of a 3 × 3 patch down; each update relaxes every inner cell
// towards the weighted mean of its eight neighbours (diagonals 1/12, edges 1/6), damps the
// velocity and removes the mean level, so rings spread, fade and never drift. Border cells
// stay at rest. Pure arithmetic: no device, testable on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

class WaterSurface {
 public:
  static constexpr uint32_t kMaxCells = 65536;  // 16-bit vertex indices suffice
  static constexpr int kStepsPerUpdate = 4;

  struct Settings {
    float stepGain = 1.0f;
    float dropStrength = 0.5f;
    float damping = 0.99f;
    float coefficient = 0.2f;  // kept with the others; the relaxation weight is fixed at 1/4
  };

  WaterSurface();

  // Columns and rows for a surface of a × b with the factors c (rows) and d (columns):
  // n = trunc(128 d) made even; rows = trunc(n × b / a × c) made even; at most kMaxCells
  // cells. Sizes and factors that are not positive and finite give the 4 × 4 default.
  static void GridSize(float a, float b, float c, float d, uint32_t* columns, uint32_t* rows);
  // A fresh grid at rest for the surface a × b.
  void Resize(float a, float b, float c, float d);

  // A drop at a random inner cell (gw::rand), or at (x, y) when given.
  void Drop();
  void DropAt(uint32_t x, uint32_t y);
  // kStepsPerUpdate relaxation steps. A surface that has gone non-finite starts again at rest.
  void Update();

  uint32_t Columns() const { return columns_; }
  uint32_t Rows() const { return rows_; }
  float Height(uint32_t x, uint32_t y) const { return height_[Index(x, y)]; }
  float Velocity(uint32_t x, uint32_t y) const { return velocity_[Index(x, y)]; }
  const std::vector<float>& Heights() const { return height_; }
  void Clear();

  Settings settings;

 private:
  size_t Index(uint32_t x, uint32_t y) const { return size_t{y} * columns_ + x; }
  void Step();

  uint32_t columns_ = 4, rows_ = 4;
  std::vector<float> height_, velocity_;
};

}  // namespace gw
