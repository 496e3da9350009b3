/*
 * Draws the glowing discharge bolts and halo, the explosion colour ramp and noise, the raindrop
 * streak and the autumn leaf into 8-bit RGBA levels. Each picture function allocates a zero-filled
 * Level, computes every texel in closed form from the shared helpers (Smooth, hashed-lattice value
 * noise, and the cap profiles Wander and Taper), and returns the filled MipLevel. All noise uses
 * fixed seeds, so every call yields the same bytes. DischargeBolt and DischargeHalo share
 * kCapStart and kCapEnd, so their rounded ends fall in the same texels.
 */
#include "glow_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace resgen {
namespace {

constexpr float kTau = 6.2831853f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float x) {
  // A falling edge works by passing e0 > e1: Smooth(1, 0.9, 0.95) gives t = 0.5 and returns 0.5.
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

uint32_t Hash(int x, int y, uint32_t seed) {
  // Unsigned multiplication wraps, so negative coordinates and overflow still give a defined,
  // repeatable hash.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Only the low 16 bits are kept, giving 0 … 1 inclusive in steps of 1/65535.
float Lattice(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise with period `period` cells (0: not periodic), 0 ... 1.
float Noise(float x, float y, uint32_t seed, int period) {
  // floor, not truncation, so a negative x such as -0.3 falls in cell -1.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // The double modulo keeps negative indices in range: with period 4, v = -1 gives (-1 + 4) % 4 =
  // 3.
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  // Smoothstep weights make the slope zero at cell borders, which hides the lattice.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(wrap(x0), wrap(y0), seed), b = Lattice(wrap(x0 + 1), wrap(y0), seed);
  const float c = Lattice(wrap(x0), wrap(y0 + 1), seed), d = Lattice(wrap(x0 + 1), wrap(y0 + 1), seed);
  const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

// One-dimensional noise, -1 ... 1.
float Noise1(float x, uint32_t seed) { return Noise(x, 0.5f, seed, 0) * 2 - 1; }

// Pixels start as transparent black. Put clamps each channel to 0 … 1 and rounds it to 0 … 255; x
// and y must lie inside the level.
struct Level {
  gw::image::MipLevel level;
  Level(uint32_t w, uint32_t h) {
    level.width = w;
    level.height = h;
    level.pixels.assign(size_t{w} * h * 4, 0);
  }
  void Put(uint32_t x, uint32_t y, float r, float g, float b, float a) {
    uint8_t* p = &level.pixels[(size_t{y} * level.width + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(Clamp01(r) * 255));
    p[1] = static_cast<uint8_t>(std::lround(Clamp01(g) * 255));
    p[2] = static_cast<uint8_t>(std::lround(Clamp01(b) * 255));
    p[3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
  }
};

constexpr float kCapStart = 0.195f, kCapEnd = 0.805f;

// How far the middle of a segment may wander from its axis: nothing at the joints
// (u = 0.195 and 0.805) and in the caps, most halfway.
float Wander(float u) {
  // At u = 0.5 the sine argument is pi/2, so the wander reaches 1.
  if (u <= kCapStart || u >= kCapEnd) return 0;
  return std::sin((u - kCapStart) / (kCapEnd - kCapStart) * 3.14159265f);
}

// Thickness of the bolt along u: tapered to a point in the caps.
float Taper(float u) { return Smooth(0.0f, kCapStart, u) * Smooth(1.0f, kCapEnd, u); }

}  // namespace

gw::image::MipLevel DischargeBolt(bool thick) {
  // Each of the two bands writes only its own 32 rows: band 0 rows 0 … 31, band 1 rows 32 … 63.
  const uint32_t w = 256, h = 64, half = h / 2;
  Level out(w, h);
  const float width = thick ? 2.6f : 1.4f;  // core half-width in pixels of a 32-pixel half
  for (uint32_t band = 0; band < 2; ++band) {
    const uint32_t seed = (thick ? 950u : 980u) + band;
    for (uint32_t y = 0; y < half; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / w;
        const float py = static_cast<float>(y) + 0.5f;
        const float axis = half * 0.5f;
        // A jagged line: coarse kinks and fine crackle.
        const float offset = Wander(u) * (Noise1(u * 9.0f, seed) * 7.0f + Noise1(u * 40.0f, seed + 7) * 2.0f);
        const float d = std::fabs(py - (axis + offset));
        const float t = Taper(u);
        // With thick and t = 1 the core is full for d ≤ 0.78 and zero beyond 3.5 pixels. The
        // second factor removes the core at the very tips, where t is near 0.
        float core = Smooth(width * t + 0.9f, width * t * 0.3f, d) * Smooth(0.0f, 0.03f, t);
        // A Gaussian glow with sigma 3 pixels and a peak of 0.45, thinned along with the taper.
        float haze = std::exp(-d * d / (2 * 9.0f)) * 0.45f * t;
        if (thick) {
          // A fork leaving the main line in the middle part and dying out.
          const float fu = (u - 0.42f) / 0.3f;
          if (fu > 0 && fu < 1) {
            const float fy = axis + offset + fu * 9.0f * (band == 0 ? 1.0f : -1.0f) + Noise1(u * 30.0f, seed + 3) * 1.5f;
            const float fd = std::fabs(py - fy);
            core = std::max(core, Smooth(1.2f, 0.2f, fd) * (1 - fu) * 0.8f);
            haze = std::max(haze, std::exp(-fd * fd / 10.0f) * 0.3f * (1 - fu));
          }
        }
        const float a = Clamp01(core + haze);
        // White in the core, a cool blue in the haze (the vertex colour tints both).
        const float c = a > 0 ? core / a : 0;
        out.Put(x, y + band * half, 0.72f + 0.28f * c, 0.82f + 0.18f * c, 1.0f, a);
      }
  }
  return out.level;
}

gw::image::MipLevel DischargeHalo() {
  const uint32_t w = 256, h = 64, half = h / 2;
  Level out(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / w;
      // y % half maps both halves onto the same 0 … 1, so the two bands come out identical.
      const float v = (static_cast<float>(y % half) + 0.5f) / half;  // 0 ... 1 across a half
      const float across = 1 - std::fabs(v - 0.5f) * 2;  // 1 on the middle line
      const float ends = Smooth(0.0f, kCapStart, u) * Smooth(1.0f, kCapEnd, u);
      // The square root softens the cap fade, and the 0.35 floor keeps some glow right at the
      // ends.
      const float a = across * across * (0.35f + 0.65f * std::sqrt(ends));
      out.Put(x, y, 1, 1, 1, a);
    }
  return out.level;
}

gw::image::MipLevel ExplosionGradient() {
  const uint32_t w = 256, h = 16;
  Level out(w, h);
  struct Stop {
    float at, r, g, b, a;
  };
  const Stop stops[] = {{0.00f, 0.10f, 0.02f, 0.00f, 0.00f}, {0.12f, 0.35f, 0.05f, 0.02f, 0.55f},
                        {0.30f, 0.80f, 0.15f, 0.03f, 0.90f}, {0.50f, 1.00f, 0.45f, 0.05f, 1.00f},
                        {0.72f, 1.00f, 0.78f, 0.25f, 1.00f}, {1.00f, 1.00f, 0.98f, 0.85f, 1.00f}};
  for (uint32_t x = 0; x < w; ++x) {
    // Dividing by w - 1 puts the first and last stops exactly on texels 0 and 255.
    const float u = static_cast<float>(x) / (w - 1);
    // The search stops at the last segment. For example, u = 0.4 selects stops 2 and 3 (0.30 …
    // 0.50) with t = 0.5.
    size_t i = 0;
    while (i + 2 < std::size(stops) && u > stops[i + 1].at) ++i;
    const Stop& a = stops[i];
    const Stop& b = stops[i + 1];
    const float t = Clamp01((u - a.at) / (b.at - a.at));
    for (uint32_t y = 0; y < h; ++y)
      out.Put(x, y, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  }
  return out.level;
}

gw::image::MipLevel ExplosionNoise() {
  const uint32_t n = 256;
  Level out(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // Soft billows: a fractal sum of octaves, tiling every 256 pixels.
      float sum = 0, amp = 0.5f, norm = 0;
      // Base cells are 64 pixels and the period is 4 cells. Each octave doubles both frequency and
      // period, so every octave repeats every 256 pixels.
      float fx = static_cast<float>(x) / 64.0f, fy = static_cast<float>(y) / 64.0f;
      int period = 4;
      for (int o = 0; o < 5; ++o) {
        sum += Noise(fx, fy, 150u + static_cast<uint32_t>(o), period) * amp;
        norm += amp;
        fx *= 2;
        fy *= 2;
        period *= 2;
        amp *= 0.55f;
      }
      // sum / norm stays within 0 … 1. The smoothstep stretches its middle band to raise contrast.
      const float g = Smooth(0.2f, 0.8f, sum / norm);
      out.Put(x, y, g, g, g, 1);
    }
  return out.level;
}

gw::image::MipLevel Raindrop() {
  const uint32_t w = 16, h = 128;
  Level out(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / w - 0.5f;
      const float v = (static_cast<float>(y) + 0.5f) / h;  // 1 at the leading end
      // A Gaussian across the width with sigma 0.11 of it.
      const float across = std::exp(-u * u / (2 * 0.11f * 0.11f));
      // Alpha climbs to full at v = 0.85, holds until 0.93, then drops to zero at the bottom edge.
      const float along = Smooth(0.0f, 0.85f, v) * Smooth(1.0f, 0.93f, v);
      const float a = across * along * 0.9f;
      out.Put(x, y, 0.86f, 0.91f, 1.0f, a);
    }
  return out.level;
}

gw::image::MipLevel FlowLeaf() {
  const uint32_t w = 128, h = 64;
  Level out(w, h);
  // Each texel takes 4 × 4 subsamples, so the outline gets 16 levels of coverage.
  const int samples = 4;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      float cover = 0, vein = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const float u = (static_cast<float>(x) + (sx + 0.5f) / samples) / w;  // 0 stalk ... 1 tip
          const float v = (static_cast<float>(y) + (sy + 0.5f) / samples) / h * 2 - 1;
          // Pointed at the tip, round near the stalk, a little serrated.
          const float t = Clamp01((u - 0.12f) / 0.84f);
          const float profile = std::pow(std::sin(t * 3.14159265f), 0.75f) * (1 - 0.35f * t) * 0.92f;
          const float teeth = 1 + 0.06f * std::sin(t * kTau * 7);
          if (std::fabs(v) < profile * teeth && u > 0.12f) cover += 1;
          // The stalk and the midrib.
          if (u > 0.02f && u <= 0.14f && std::fabs(v) < 0.06f) cover += 1;
          if (u > 0.12f && u < 0.9f && std::fabs(v) < 0.035f) vein += 1;
        }
      const float n = static_cast<float>(samples * samples);
      // The blade and the stalk overlap near u = 0.12, so a subsample can count twice; the clamp
      // caps alpha at 1.
      const float a = Clamp01(cover / n);
      const float u = (static_cast<float>(x) + 0.5f) / w, vv = (static_cast<float>(y) + 0.5f) / h;
      const float mottle = Noise(u * 10, vv * 5, 154, 0);
      // Orange at the edges turning red-brown towards the middle, mottled.
      float r = 0.86f - 0.18f * mottle, g = 0.42f - 0.14f * mottle + 0.1f * std::fabs(vv * 2 - 1), b = 0.10f;
      // Where the midrib is covered, up to 60% of the colour is pulled toward the darker vein
      // colour.
      const float k = Clamp01(vein / n) * 0.6f;
      r = r * (1 - k) + 0.55f * k;
      g = g * (1 - k) + 0.25f * k;
      out.Put(x, y, r, g, b, a);
    }
  return out.level;
}

}  // namespace resgen
