#pragma once
// Small painting kit of the demo generators: colours, value noise and a float canvas that is
// written out as JPEG or PNG. Everything is a pure function of its inputs, so every build
// draws the same pictures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demogen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);
Rgb Add(Rgb a, Rgb b);
float Clamp01(float v);
// Smooth step from e0 to e1 (e0 > e1 gives the falling step).
float Smooth(float e0, float e1, float x);

// Value noise in 0 … 1 on a unit lattice, smoothly interpolated.
float Noise(float x, float y, uint32_t seed);
float Noise1(float x, uint32_t seed);
// Fractal sums of octaves, 0 … 1.
float Fbm(float x, float y, uint32_t seed, int octaves);
float Fbm1(float x, uint32_t seed, int octaves);
// A ridged variant for sharp mountain crests, 0 … 1.
float Ridged1(float x, uint32_t seed, int octaves);
// A hash of a lattice cell, 0 … 1.
float CellRandom(int x, int y, uint32_t seed);

class Canvas {
 public:
  Canvas(uint32_t width, uint32_t height);
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Rgb& At(uint32_t x, uint32_t y) { return pixels_[size_t{y} * width_ + x]; }
  const Rgb& At(uint32_t x, uint32_t y) const { return pixels_[size_t{y} * width_ + x]; }

  // Sets every pixel from `shade` (u, v in 0 … 1 at pixel centres, x, y in pixels). Rows
  // are shared out over the cores; each pixel depends only on its own coordinates.
  void Fill(const std::function<Rgb(float u, float v, uint32_t x, uint32_t y)>& shade);

  // The picture reduced by `factor` in each direction (box filter), for quick looks.
  Canvas Reduced(uint32_t factor) const;

  // Writes the picture as JPEG (quality 1 … 100) or PNG; false with a message on stderr.
  bool SaveJpeg(const std::string& path, int quality) const;
  bool SavePng(const std::string& path) const;

 private:
  std::vector<uint8_t> Rgba8() const;  // dithered, so smooth gradients show no bands
  uint32_t width_, height_;
  std::vector<Rgb> pixels_;
};

// Writes bytes to `path`; false with a message on stderr.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace demogen
