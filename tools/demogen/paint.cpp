/*
 * Implements the painting kit: colour arithmetic, hash-based value noise built up into fractal and
 * ridged sums, and a float canvas. A canvas is filled in parallel from a per-pixel shading
 * function and may be box-reduced. It is then turned into dithered 8-bit RGBA, encoded by the
 * image library, and written through WriteFile. Every noise value depends only on its coordinates
 * and seed, so repeated runs give identical pixels.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/image/encode.h"
#include "platform/image/image.h"

namespace demogen {

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Cubic ease of x between the edges. For example, Smooth(0, 0.5, 0.25) gives t = 0.5 and returns
// 0.5·0.5·2 = 0.5. When e0 > e1 the negative width reverses t.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

namespace {

// Unsigned arithmetic wraps modulo 2^32, so negative cell coordinates also hash deterministically.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

// The low 16 bits are scaled so both ends are reachable: 0 maps to 0 and 0xFFFF maps to 1.
float CellRandom(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

float Noise(float x, float y, uint32_t seed) {
  // floor rather than truncation picks the lower lattice corner for negative inputs. For example,
  // x = -0.3 gives x0 = -1 and fx = 0.7.
  const float fx0 = std::floor(x), fy0 = std::floor(y);
  const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  const float fx = x - fx0, fy = y - fy0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = CellRandom(x0, y0, seed), b = CellRandom(x0 + 1, y0, seed);
  const float c = CellRandom(x0, y0 + 1, seed), d = CellRandom(x0 + 1, y0 + 1, seed);
  // The four corner values are blended bilinearly with smoothstep weights, so the result stays
  // within the corners' 0…1 range.
  const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

float Noise1(float x, uint32_t seed) { return Noise(x, 0.5f, seed); }

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed and a frequency about twice the last. The added offsets keep
    // the lattices of successive octaves from lining up.
    sum += Noise(x, y, seed + static_cast<uint32_t>(o) * 101u) * amp;
    norm += amp;
    x = x * 2.03f + 17.1f;
    y = y * 2.03f + 5.3f;
    amp *= 0.5f;
  }
  // Dividing by the summed amplitudes keeps the result in 0…1. For example, two octaves give norm
  // = 0.75.
  return sum / norm;
}

float Fbm1(float x, uint32_t seed, int octaves) { return Fbm(x, 0.37f, seed, octaves); }

float Ridged1(float x, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // 1 - |2n - 1| peaks where the noise crosses 0.5, and squaring it sharpens those peaks into
    // crests.
    const float n = 1.0f - std::fabs(Noise1(x, seed + static_cast<uint32_t>(o) * 31u) * 2.0f - 1.0f);
    sum += n * n * amp;
    norm += amp;
    x = x * 2.1f + 3.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

Canvas::Canvas(uint32_t width, uint32_t height) : width_(width), height_(height), pixels_(size_t{width} * height) {}

void Canvas::Fill(const std::function<Rgb(float, float, uint32_t, uint32_t)>& shade) {
  // hardware_concurrency may report 0, so the worker count is clamped to between 1 and 8.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  auto rows = [&](unsigned first) {
    // Worker i takes rows i, i + workers and so on. Each pixel is written by exactly one thread,
    // but shade must be callable from several threads at once.
    for (uint32_t y = first; y < height_; y += workers) {
      for (uint32_t x = 0; x < width_; ++x) {
        At(x, y) = shade((x + 0.5f) / width_, (y + 0.5f) / height_, x, y);
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < workers; ++i) threads.emplace_back(rows, i);
  // The calling thread does its share of rows before joining the others.
  rows(0);
  for (std::thread& t : threads) t.join();
}

Canvas Canvas::Reduced(uint32_t factor) const {
  // Integer division drops leftover edge pixels. For example, a width of 1921 with factor 2 gives
  // 960.
  Canvas out(width_ / factor, height_ / factor);
  for (uint32_t y = 0; y < out.height_; ++y) {
    for (uint32_t x = 0; x < out.width_; ++x) {
      Rgb sum;
      for (uint32_t j = 0; j < factor; ++j) {
        for (uint32_t i = 0; i < factor; ++i) sum = Add(sum, At(x * factor + i, y * factor + j));
      }
      out.At(x, y) = Scale(sum, 1.0f / static_cast<float>(factor * factor));
    }
  }
  return out;
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(size_t{width_} * height_ * 4);
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      // The dither is a fixed-seed offset of up to half an 8-bit step either way, so it repeats
      // identically on every run.
      const float dither = (CellRandom(static_cast<int>(x), static_cast<int>(y), 99) - 0.5f) / 255.0f;
      const Rgb& c = At(x, y);
      uint8_t* p = &out[(size_t{y} * width_ + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r + dither) * 255));
      p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g + dither) * 255));
      p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b + dither) * 255));
      p[3] = 255;
    }
  }
  return out;
}

namespace {

bool Save(const gw::image::EncodeResult& encoded, const std::string& path) {
  if (!encoded) {
    std::fprintf(stderr, "gw_demogen: %s: %s\n", path.c_str(), encoded.error.message.c_str());
    return false;
  }
  return WriteFile(path, encoded.bytes);
}

}  // namespace

bool Canvas::SaveJpeg(const std::string& path, int quality) const {
  gw::image::MipLevel level{width_, height_, Rgba8()};
  return Save(gw::image::EncodeJpeg(level, gw::image::PixelFormat::kRGBA8, quality), path);
}

bool Canvas::SavePng(const std::string& path) const {
  gw::image::MipLevel level{width_, height_, Rgba8()};
  return Save(gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8), path);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // trunc replaces any existing file. A failed open leaves the stream bad, so the write then fails
  // and reports.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "gw_demogen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace demogen
