// Draws the built-in pictures procedurally and writes them as PNG files:
//   gw_resgen <output folder>
// Everything is computed from fixed seeds, so every build makes the same bytes.
//   exe_2.png      512 × 512   soft sky (the executable's second picture, mip-mapped)
//   exe_5.png      512 × 512   start-up picture: dusk gradient with a glow
//   pack_5.png     1024 × 576  default background: dusk landscape with hills and a lake
//   pack_6.png     64 × 64     border texture: dark, finely grained
//   pack_7.png     256 × 256   flame picture: a tongue of fire with alpha
//   pack_8.png     256 × 256   tileable fractal noise (grey)
//   pack_62.png    256 × 256   tileable bump map: independent noise in red and green
//   pack_93.png    256 × 256   fire pattern: tongues of flame, tileable across (grey)
//   pack_89.png    256 × 256   water bump map: slopes of a tileable rippled surface
//   pack_121.png   1280 × 112  bird sheet: 8 wing-beat frames of a bird in profile (alpha)
//   pack_122.png   1280 × 80   fish sheet: 8 frames of a goldfish swishing its tail (alpha)
//   pack_107.seq   image sequence: 24 frames of a flickering lantern flame, 0.02 s each
//   pack_123.seq   image sequence: 8 wing-beat frames (160 × 112) of a gull facing right, 0.08 s each
//   pack_40.png    64 × 1024   glyph sheet: 18 strips, each one glyph of strokes (white, alpha)
//   pack_58.png    256 × 256   glass ball: highlight and darker rim (colour with alpha)
//   pack_59.png    256 × 256   glass ball lens: where each point of the disc looks (red, green),
//                              the disc (alpha)
//   pack_60.png    128 × 64    glass ball shadow: a soft dark ellipse (black, alpha)
//   pack_171 … pack_178         the sprite effects' pictures (effect_sprites.h): god-ray beam,
//                               sparkle, ghost, fog wisp, lightning flash, grass, flower,
//                               discharge sheet
//   pack_95.png, pack_98.png, pack_96.png, pack_151.png ... pack_154.png: the discharge
//                  bolts and halo, the explosion gradient and noise, the raindrop and the
//                  flowing leaf (glow_pictures.h)
//   pack_190.png   64 × 64     spark: a hot white core in a soft halo (white, alpha)
//   pack_191.png   128 × 128   smoke puff: a soft, ragged cloud (light grey, alpha)
//   pack_192.png   256 × 64    ray: a beam from its root (u = 0) fading to its tip (white, alpha)
//   pack_193.png   256 × 512   plant: a tuft of long leaves rooted at the bottom centre (alpha)
//   pack_68.x      butterfly body mesh          pack_69.x    butterfly wing mesh
//   pack_70.x      clock plate (face and hands) pack_165.x   leaf mesh
//   pack_71.png    512 × 512   clock face (alpha outside the dial)
//   pack_72.png    64 × 256    clock hand
//   pack_160.png … pack_162.png  256 × 256  wing patterns: orange, blue, yellow (alpha)
//   pack_163.png   128 × 128   butterfly body
//   pack_166.png, pack_167.png  256 × 128  leaves: green, autumn (alpha)
//   pack_230.png   64 × 64     soft halo: a round glow fading to nothing (white, alpha)
//   pack_231.png   128 × 128   sparkle: a four-pointed flash with fainter diagonal rays
//                              around a hot core (white, alpha)
//   pack_232.png   64 × 256    aurora curtain: a tall strip of light, green at its lower
//                              edge turning violet towards the top, streaked upwards
//                              (colour, alpha)
//   pack_233.png   64 × 64     bolt strip: the same across its length (u); across it (v) a
//                              hot thin middle inside a broad soft glow (white, alpha)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/encode.h"
#include "platform/image/image.h"
#include "effect_sprites.h"
#include "glow_pictures.h"
#include "mesh_models.h"
#include "sprite_sheets.h"

namespace {

using gw::image::MipLevel;
using gw::image::PixelFormat;

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float Lattice(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise with period `period` lattice cells (0: not periodic).
float Noise(float x, float y, uint32_t seed, int period) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(wrap(x0), wrap(y0), seed), b = Lattice(wrap(x0 + 1), wrap(y0), seed);
  const float c = Lattice(wrap(x0), wrap(y0 + 1), seed), d = Lattice(wrap(x0 + 1), wrap(y0 + 1), seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of octaves, 0 … 1. With period > 0 the sum tiles every `period` base cells.
float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(x, y, seed + o, period) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    if (period > 0) period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

struct Canvas {
  MipLevel level;
  Canvas(uint32_t w, uint32_t h) {
    level.width = w;
    level.height = h;
    level.pixels.assign(size_t{w} * h * 4, 255);
  }
  // Dithered by a tiny hash so that smooth gradients show no bands.
  void Put(uint32_t x, uint32_t y, Rgb c, float a = 1.0f) {
    const float dither = (Lattice(static_cast<int>(x), static_cast<int>(y), 99) - 0.5f) / 255.0f;
    uint8_t* p = &level.pixels[(size_t{y} * level.width + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r + dither) * 255));
    p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g + dither) * 255));
    p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b + dither) * 255));
    p[3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
  }
};

bool SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool SaveLevel(const MipLevel& level, const std::string& path) {
  gw::image::EncodeResult png = gw::image::EncodePng(level, PixelFormat::kRGBA8);
  if (!png) {
    std::fprintf(stderr, "gw_resgen: %s: %s\n", path.c_str(), png.error.message.c_str());
    return false;
  }
  return SaveBytes(png.bytes, path);
}

bool Save(const Canvas& canvas, const std::string& path) {
  gw::image::EncodeResult png = gw::image::EncodePng(canvas.level, PixelFormat::kRGBA8);
  if (!png) {
    std::fprintf(stderr, "gw_resgen: %s: %s\n", path.c_str(), png.error.message.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
  return static_cast<bool>(out);
}

// Dusk sky: deep blue overhead, warm near the horizon line `horizon` (0 … 1 of the height).
Rgb Sky(float v, float horizon) {
  const Rgb top{0.06f, 0.09f, 0.25f}, mid{0.36f, 0.30f, 0.55f}, low{0.98f, 0.62f, 0.38f};
  const float t = Clamp01(v / horizon);
  return t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
}

Canvas Landscape() {
  const uint32_t w = 1024, h = 576;
  Canvas c(w, h);
  const float horizon = 0.62f, sunX = 0.68f, sunY = 0.42f;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      const float aspect = static_cast<float>(w) / h;
      auto skyAt = [&](float su, float sv) {
        Rgb s = Sky(sv, horizon);
        const float dx = (su - sunX) * aspect, dy = sv - sunY;
        const float d = std::sqrt(dx * dx + dy * dy);
        s = Mix(s, Rgb{1.0f, 0.85f, 0.6f}, 0.55f * std::exp(-d * 9.0f));
        if (d < 0.045f) s = Mix(s, Rgb{1.0f, 0.95f, 0.82f}, Smooth(0.045f, 0.040f, d));
        // Thin drifting clouds, lit from below near the horizon.
        const float cl = Smooth(0.55f, 0.8f, Fbm(su * 6.0f, sv * 18.0f, 7, 5)) * Smooth(0.05f, 0.3f, sv);
        return Mix(s, Mix(Rgb{0.5f, 0.4f, 0.6f}, Rgb{1.0f, 0.7f, 0.55f}, Clamp01(sv / horizon)), cl * 0.6f);
      };
      Rgb col = skyAt(u, v);
      // Three ranges of hills, the far ones hazier.
      const float ridges[3] = {0.50f, 0.56f, 0.63f};
      const Rgb tones[3] = {{0.34f, 0.27f, 0.45f}, {0.20f, 0.16f, 0.30f}, {0.08f, 0.07f, 0.14f}};
      for (int r = 0; r < 3; ++r) {
        const float ridge = ridges[r] - 0.09f * Fbm(u * (3.0f + r * 2.0f), 0.5f + r, 20 + r, 5);
        if (v > ridge && r < 2) col = tones[r];
        if (r == 2 && v > ridge && v < horizon + 0.02f) col = tones[r];
      }
      // A lake below the horizon mirrors the sky, rippled and darkened.
      if (v >= horizon + 0.02f) {
        const float depth = (v - horizon) / (1 - horizon);
        const float ripple = (Fbm(u * 40.0f, v * 160.0f, 31, 3) - 0.5f) * 0.03f;
        const float mv = std::max(0.0f, 2 * (horizon + 0.02f) - v + ripple);
        col = Mix(skyAt(u + ripple * 0.3f, mv), Rgb{0.03f, 0.04f, 0.10f}, 0.35f + 0.5f * depth);
        if (v > 0.93f - 0.04f * Fbm(u * 5.0f, 3.0f, 40, 4)) col = Rgb{0.04f, 0.04f, 0.07f};  // near shore
      }
      c.Put(x, y, col);
    }
  }
  return c;
}

Canvas Splash() {
  const uint32_t n = 512;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y) {
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n - 0.5f;
      const float d = std::sqrt(u * u + v * v);
      Rgb col = Mix(Rgb{0.05f, 0.06f, 0.18f}, Rgb{0.22f, 0.10f, 0.30f}, Clamp01(v + 0.5f));
      col = Mix(col, Rgb{1.0f, 0.72f, 0.45f}, 0.8f * std::exp(-d * 7.0f));
      const float ring = std::exp(-std::pow((d - 0.28f) * 40.0f, 2.0f));
      col = Mix(col, Rgb{0.9f, 0.8f, 1.0f}, 0.5f * ring);
      if (Hash(static_cast<int>(x), static_cast<int>(y), 3) % 1400 == 0 && d > 0.3f) col = Rgb{0.9f, 0.9f, 1.0f};
      c.Put(x, y, col);
    }
  }
  return c;
}

Canvas SoftSky() {
  const uint32_t n = 512;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y) {
    for (uint32_t x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      const float cloud = Smooth(0.45f, 0.75f, Fbm(u * 4, v * 4, 11, 6, 4));
      c.Put(x, y, Mix(Mix(Rgb{0.25f, 0.45f, 0.80f}, Rgb{0.60f, 0.75f, 0.95f}, v), Rgb{0.97f, 0.97f, 1.0f}, cloud));
    }
  }
  return c;
}

Canvas Border() {
  const uint32_t n = 64;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float g = 0.07f + 0.05f * Fbm(x / 8.0f, y / 8.0f, 5, 3, 8);
      c.Put(x, y, Rgb{g, g, g * 1.15f});
    }
  return c;
}

Canvas Flame() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n;  // v = 1 at the base
      const float flicker = (Fbm(u * 6, v * 5, 17, 4) - 0.5f) * 0.25f;
      const float width = 0.32f * std::pow(v, 0.8f) + 0.02f;
      const float body = Clamp01(1 - std::fabs(u + flicker * (1 - v)) / width) * Smooth(0.05f, 0.45f, v);
      const float heat = body * body;
      const Rgb col = Mix(Mix(Rgb{0.7f, 0.08f, 0.0f}, Rgb{1.0f, 0.55f, 0.05f}, Clamp01(heat * 1.6f)),
                          Rgb{1.0f, 0.95f, 0.7f}, Clamp01(heat * 2.0f - 1.0f));
      c.Put(x, y, col, body);
    }
  return c;
}

Canvas GreyNoise() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float g = Fbm(x / 32.0f, y / 32.0f, 23, 5, 8);
      c.Put(x, y, Rgb{g, g, g});
    }
  return c;
}

Canvas BumpMap() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // Centred on 0.5: red pushes sideways, green up or down.
      const float r = 0.5f + (Fbm(x / 32.0f, y / 32.0f, 51, 4, 8) - 0.5f) * 1.6f;
      const float g = 0.5f + (Fbm(x / 32.0f, y / 32.0f, 77, 4, 8) - 0.5f) * 1.6f;
      c.Put(x, y, Rgb{r, g, 0.5f});
    }
  return c;
}

// Tongues of flame side by side, repeating across: bright at the bottom edge (v = 1),
// each tongue reaching up to its own height, nothing at the top edge.
Canvas FirePattern() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      const float reach = 0.35f + 0.6f * Fbm(u * 6.0f, 0.5f, 93, 3, 6);  // tongue height
      const float lean = (Fbm(u * 4.0f, v * 4.0f, 94, 3, 4) - 0.5f) * 0.15f;
      const float tongue = 0.5f + 0.5f * std::cos((u + lean) * 6.2831853f * 5.0f);
      const float up = 1.0f - v;  // 0 at the base
      const float body = Clamp01(1.0f - up / reach) * (0.55f + 0.45f * tongue);
      const float g = Smooth(0.0f, 0.9f, body) * Smooth(0.0f, 0.06f, 1.0f - up);
      c.Put(x, y, Rgb{g, g, g});
    }
  return c;
}

// The slopes of a tileable water surface (soft swells and finer ripples) as a normal map:
// red and green hold the x and y slope centred on 0.5, blue the upward part.
Canvas WaterBumpMap() {
  const int n = 256;
  std::vector<float> height(size_t{n} * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      const float swell = Fbm(u * 4.0f, v * 4.0f, 89, 4, 4);
      const float ripple = Fbm(u * 16.0f, v * 16.0f, 90, 2, 16);
      height[size_t(y) * n + x] = swell + 0.15f * ripple;
    }
  auto at = [&](int x, int y) { return height[size_t((y + n) % n) * n + size_t((x + n) % n)]; };
  Canvas c(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (at(x + 1, y) - at(x - 1, y)) * 12.0f, dy = (at(x, y + 1) - at(x, y - 1)) * 12.0f;
      const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
      c.Put(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
            Rgb{0.5f - 0.5f * dx / len, 0.5f - 0.5f * dy / len, 1.0f / len});
    }
  return c;
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
  const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// A column of glyphs made of strokes on a 3 × 4 lattice: N = height ÷ width + 2 strips, glyph
// g in rows [g × height ÷ N, (g + 1) × height ÷ N). White; the strokes are the alpha.
Canvas GlyphSheet() {
  const uint32_t w = 64, h = 1024;
  const uint32_t n = h / w + 2;
  Canvas c(w, h);
  for (uint32_t g = 0; g < n; ++g) {
    struct Stroke {
      float ax, ay, bx, by;
    };
    std::vector<Stroke> strokes;
    // Lattice points x in {0.25, 0.5, 0.75}, y in {0.18, 0.4, 0.62, 0.84}.
    auto px = [](uint32_t i) { return 0.25f + 0.25f * static_cast<float>(i % 3); };
    auto py = [](uint32_t i) { return 0.18f + 0.22f * static_cast<float>(i % 4); };
    const uint32_t count = 3 + Hash(static_cast<int>(g), 0, 401) % 3;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t h1 = Hash(static_cast<int>(g), static_cast<int>(k), 402);
      const uint32_t x0 = h1 % 3, y0 = (h1 >> 4) % 4;
      const uint32_t kind = (h1 >> 8) % 4;  // across, down, diagonal, short tick
      uint32_t x1 = x0, y1 = y0;
      if (kind == 0) x1 = x0 < 2 ? 2 : 0;
      if (kind == 1) y1 = y0 < 2 ? y0 + 2 : y0 - 2;
      if (kind == 2) { x1 = x0 < 2 ? x0 + 1 : x0 - 1; y1 = y0 < 3 ? y0 + 1 : y0 - 1; }
      if (kind == 3) y1 = y0 < 3 ? y0 + 1 : y0 - 1;
      strokes.push_back({px(x0), py(y0), px(x1), py(y1)});
    }
    const uint32_t top = g * h / n, bottom = (g + 1) * h / n;
    for (uint32_t y = top; y < bottom; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / w, v = (y - top + 0.5f) / static_cast<float>(bottom - top);
        float d = 1.0f;
        for (const Stroke& s : strokes) d = std::min(d, SegmentDistance(u, v, s.ax, s.ay, s.bx, s.by));
        const float a = Smooth(0.075f, 0.045f, d);
        c.Put(x, y, Rgb{1, 1, 1}, a);
      }
  }
  return c;
}

// The ball's highlight and rim over a 256 × 256 square holding the disc.
Canvas BallShine() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // A dark rim, then a broad soft highlight upper left, a small bright one inside it and
      // a faint crescent of light at the lower right.
      float a = 0.55f * Smooth(0.78f, 1.0f, r);
      Rgb col{0.05f, 0.07f, 0.10f};
      const float hx = u + 0.38f, hy = v + 0.42f;
      const float broad = std::exp(-(hx * hx + hy * hy) * 9.0f) * 0.55f;
      const float spot = std::exp(-(hx * hx + hy * hy) * 140.0f);
      const float crescent = Smooth(0.72f, 0.9f, r) * Smooth(0.99f, 0.9f, r) * Clamp01((u + v) * 0.9f) * 0.5f;
      const float light = Clamp01(broad + spot + crescent);
      col = Mix(col, Rgb{1.0f, 1.0f, 0.97f}, Clamp01(light / std::max(a + light, 1e-3f)));
      a = Clamp01(a + light);
      if (r > 1.0f) a = 0;
      c.Put(x, y, col, a);
    }
  return c;
}

// Where each point of the ball looks: the middle magnified, the edge reaching to the full
// width, as through a glass sphere. Red and green centred on 0.5; alpha is the disc.
Canvas BallLens() {
  const uint32_t n = 256;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float k = 0.45f + 0.55f * r * r;
      const float a = Smooth(1.0f, 0.975f, r);
      const uint32_t xi = x, yi = y;
      uint8_t* p = &c.level.pixels[(size_t{yi} * n + xi) * 4];
      p[0] = static_cast<uint8_t>(std::lround(Clamp01(0.5f + 0.5f * u * k) * 255));
      p[1] = static_cast<uint8_t>(std::lround(Clamp01(0.5f + 0.5f * v * k) * 255));
      p[2] = 128;
      p[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return c;
}

// A soft shadow: a dark ellipse fading out.
Canvas BallShadow() {
  const uint32_t w = 128, h = 64;
  Canvas c(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
      const float d = u * u + v * v;
      c.Put(x, y, Rgb{0, 0, 0}, 0.6f * std::exp(-d * 3.5f) * Smooth(1.0f, 0.8f, d));
    }
  return c;
}

// A spark: a small, hot core and a wide soft halo, white (the particles' colours tint it).
Canvas Spark() {
  const uint32_t n = 64;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(u * u + v * v);
      const float core = std::exp(-d * d * 60.0f);
      const float halo = 0.55f * std::exp(-d * 4.5f) * Smooth(1.0f, 0.85f, d);
      c.Put(x, y, Rgb{1, 1, 1}, Clamp01(core + halo));
    }
  return c;
}

// A puff of smoke: a soft, ragged cloud thinning out towards its wandering rim, with
// denser and thinner wisps in it.
Canvas SmokePuff() {
  const uint32_t n = 128;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float a = std::atan2(v, u);
      // The rim wanders in and out around the puff.
      const float rim = 0.75f + 0.4f * (Fbm(std::cos(a) * 1.5f + 4, std::sin(a) * 1.5f + 4, 171, 3) - 0.5f);
      const float d = std::sqrt(u * u + v * v) / rim;
      const float body = Smooth(1.0f, 0.0f, d);
      const float wisps = Fbm(u * 3.0f + 10, v * 3.0f + 10, 172, 5);
      const float density = Clamp01(body * body * (0.2f + 1.1f * wisps));
      const float g = 0.78f + 0.2f * Fbm(u * 5.0f + 3, v * 5.0f + 3, 173, 3);
      c.Put(x, y, Rgb{g, g, g}, density * 0.8f);
    }
  return c;
}

// A ray of light seen from its root: brightest at u = 0, fading along its length to the tip
// at u = 1, soft across (v), narrowing a little towards the tip.
Canvas Ray() {
  const uint32_t w = 256, h = 64;
  Canvas c(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h * 2 - 1;
      const float halfWidth = 0.95f - 0.45f * u;
      const float across = std::exp(-std::pow(v / halfWidth, 2.0f) * 3.0f) * Smooth(1.0f, 0.9f, std::fabs(v));
      const float along = std::pow(1.0f - u, 1.4f);
      c.Put(x, y, Rgb{1, 1, 1}, Clamp01(across * along));
    }
  return c;
}

// A tuft of long, arching leaves rooted at the bottom centre, leaving room at the sides for
// the sway: each leaf a tapered curve, darker along its midrib and at its base.
Canvas Plant() {
  const uint32_t w = 256, h = 512;
  Canvas c(w, h);
  for (auto& p : c.level.pixels) p = 0;
  struct Leaf {
    float lean, height, bend, width;
    Rgb tone;
  };
  std::vector<Leaf> leaves;
  const int count = 15;
  for (int i = 0; i < count; ++i) {
    const float r1 = Lattice(i, 1, 731), r2 = Lattice(i, 2, 731), r3 = Lattice(i, 3, 731);
    const float side = (i + 0.5f) / count * 2 - 1;  // -1 ... 1 across the tuft
    Leaf leaf;
    leaf.lean = side * 0.2f + (r1 - 0.5f) * 0.06f;
    leaf.height = 0.5f + 0.45f * (1 - std::fabs(side)) * (0.7f + 0.3f * r2);
    leaf.bend = side * (0.08f + 0.12f * r3);
    leaf.width = 0.03f + 0.015f * r2;
    leaf.tone = Mix(Rgb{0.16f, 0.40f, 0.12f}, Rgb{0.42f, 0.66f, 0.22f}, r3);
    leaves.push_back(leaf);
  }
  const float aspect = static_cast<float>(h) / w;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w - 0.5f;   // across, 0 at the centre
      const float up = 1.0f - (y + 0.5f) / h;  // 0 at the roots
      float alpha = 0;
      Rgb col{0, 0, 0};
      for (const Leaf& leaf : leaves) {
        const float t = up / leaf.height;  // 0 ... 1 along the leaf
        if (t < 0 || t > 1) continue;
        // The centre line leans out and arches over as it rises.
        const float centre = leaf.lean * t + leaf.bend * t * t * t;
        const float halfWidth = leaf.width * (1 - t * t) * (0.6f + 0.8f * std::sin(t * 3.14159f) + 0.2f);
        const float dist = std::fabs(u - centre) * aspect * 0.5f / std::max(halfWidth, 1e-4f);
        const float a = Smooth(1.0f, 0.7f, dist);
        if (a <= 0) continue;
        const float rib = Smooth(0.25f, 0.0f, dist);
        Rgb leafCol = Mix(leaf.tone, Rgb{leaf.tone.r * 0.5f, leaf.tone.g * 0.55f, leaf.tone.b * 0.5f}, 0.5f * rib);
        leafCol = Mix(Rgb{leafCol.r * 0.45f, leafCol.g * 0.5f, leafCol.b * 0.4f}, leafCol, Smooth(0.0f, 0.3f, t));
        // Later leaves lie in front of earlier ones.
        col = Mix(col, leafCol, a);
        alpha = alpha + a * (1 - alpha);
      }
      c.Put(x, y, col, alpha);
    }
  return c;
}

// A round glow: alpha falls off smoothly from the middle to nothing at the rim.
Canvas Halo() {
  const uint32_t n = 64;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      c.Put(x, y, Rgb{1, 1, 1}, std::exp(-r * r * 5.0f) * Smooth(1.0f, 0.8f, r));
    }
  return c;
}

// A flash of light: two long thin rays across, two shorter diagonal ones, a hot core and
// a faint round glow, all fading out before the edge.
Canvas Sparkle() {
  const uint32_t n = 128;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      auto ray = [&](float along, float across, float length, float thickness) {
        const float fade = Clamp01(1.0f - std::fabs(along) / length);
        return std::exp(-std::pow(across / (thickness * (0.25f + 0.75f * fade)), 2.0f)) * fade * fade;
      };
      const float d1 = (u + v) * 0.70710678f, d2 = (u - v) * 0.70710678f;
      float a = std::max(ray(u, v, 1.0f, 0.035f), ray(v, u, 1.0f, 0.035f));
      a = std::max(a, 0.55f * std::max(ray(d1, d2, 0.55f, 0.03f), ray(d2, d1, 0.55f, 0.03f)));
      a = std::max(a, std::exp(-r * r * 60.0f));
      a = Clamp01(a + 0.35f * std::exp(-r * r * 9.0f) * Smooth(1.0f, 0.6f, r));
      c.Put(x, y, Rgb{1, 1, 1}, a);
    }
  return c;
}

// A curtain of northern light: brightest a little above its lower edge, which is fairly
// sharp, fading out slowly upwards; green below turning violet above; streaks run up the
// strip; the sides fade so that neighbouring strips merge into one curtain.
Canvas AuroraCurtain() {
  const uint32_t w = 64, h = 256;
  Canvas c(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;  // v = 1 at the lower edge
      const float up = 1.0f - v;
      const float base = Smooth(0.0f, 0.14f, up);                   // the lower edge
      const float rise = std::exp(-std::max(up - 0.12f, 0.0f) * 3.0f) * Smooth(1.0f, 0.8f, up);
      const float streak = 0.65f + 0.35f * Fbm(u * 4.0f, 0.5f, 232, 3, 4);
      const float side = std::pow(std::sin(u * 3.14159265f), 1.5f);
      const float a = Clamp01(base * rise * streak * side);
      const Rgb green{0.35f, 1.0f, 0.55f}, teal{0.3f, 0.9f, 0.8f}, violet{0.75f, 0.35f, 0.95f};
      const Rgb col = up < 0.35f ? Mix(green, teal, up / 0.35f) : Mix(teal, violet, Clamp01((up - 0.35f) / 0.45f));
      c.Put(x, y, col, a);
    }
  return c;
}

// A strip for bolts: across it (v) a thin hot middle inside a broad soft glow; along it
// (u) nothing changes, so any stretch of it can be drawn.
Canvas BoltStrip() {
  const uint32_t n = 64;
  Canvas c(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float d = std::fabs((y + 0.5f) / n * 2 - 1);  // 0 in the middle, 1 at the sides
      const float a = std::max(std::exp(-std::pow(d / 0.16f, 2.0f)), 0.55f * std::exp(-d * d * 4.0f)) *
                      Smooth(1.0f, 0.85f, d);
      c.Put(x, y, Rgb{1, 1, 1}, a);
    }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gw_resgen <output folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  bool ok = Save(SoftSky(), dir + "exe_2.png") && Save(Splash(), dir + "exe_5.png") &&
            Save(Landscape(), dir + "pack_5.png") && Save(Border(), dir + "pack_6.png") &&
            Save(Flame(), dir + "pack_7.png") && Save(GreyNoise(), dir + "pack_8.png") &&
            Save(BumpMap(), dir + "pack_62.png") &&
            Save(FirePattern(), dir + "pack_93.png") && Save(WaterBumpMap(), dir + "pack_89.png") &&
            SaveLevel(resgen::BirdSheet(), dir + "pack_121.png") && SaveLevel(resgen::FishSheet(), dir + "pack_122.png") &&
            SaveBytes(resgen::EncodeSequence(resgen::LanternFrames(), 0.02f), dir + "pack_107.seq") &&
            SaveBytes(resgen::EncodeSequence(resgen::GullFrames(), 0.08f), dir + "pack_123.seq") &&
            Save(GlyphSheet(), dir + "pack_40.png") && Save(BallShine(), dir + "pack_58.png") &&
            Save(BallLens(), dir + "pack_59.png") && Save(BallShadow(), dir + "pack_60.png") &&
            SaveLevel(resgen::GodRayBeam(), dir + "pack_171.png") && SaveLevel(resgen::SparkleGlint(), dir + "pack_172.png") &&
            SaveLevel(resgen::GhostFigure(), dir + "pack_173.png") && SaveLevel(resgen::FogWisp(), dir + "pack_174.png") &&
            SaveLevel(resgen::LightningFlash(), dir + "pack_175.png") && SaveLevel(resgen::GrassClump(), dir + "pack_176.png") &&
            SaveLevel(resgen::MeadowFlower(), dir + "pack_177.png") && SaveLevel(resgen::DischargeSheet(), dir + "pack_178.png");
  ok = ok && SaveLevel(resgen::DischargeBolt(true), dir + "pack_95.png") &&
       SaveLevel(resgen::DischargeHalo(), dir + "pack_96.png") &&
       SaveLevel(resgen::DischargeBolt(false), dir + "pack_98.png") &&
       SaveLevel(resgen::ExplosionGradient(), dir + "pack_151.png") &&
       SaveLevel(resgen::ExplosionNoise(), dir + "pack_152.png") &&
       SaveLevel(resgen::Raindrop(), dir + "pack_153.png") && SaveLevel(resgen::FlowLeaf(), dir + "pack_154.png") &&
       Save(Spark(), dir + "pack_190.png") && Save(SmokePuff(), dir + "pack_191.png") &&
       Save(Ray(), dir + "pack_192.png") && Save(Plant(), dir + "pack_193.png");
  auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  ok = ok && SaveBytes(text(resgen::ButterflyBodyX()), dir + "pack_68.x") &&
       SaveBytes(text(resgen::ButterflyWingX()), dir + "pack_69.x") &&
       SaveBytes(text(resgen::ClockPlateX()), dir + "pack_70.x") &&
       SaveBytes(text(resgen::LeafX()), dir + "pack_165.x") &&
       SaveLevel(resgen::ClockFacePicture(), dir + "pack_71.png") &&
       SaveLevel(resgen::ClockHandPicture(), dir + "pack_72.png") &&
       SaveLevel(resgen::WingPicture(0), dir + "pack_160.png") &&
       SaveLevel(resgen::WingPicture(1), dir + "pack_161.png") &&
       SaveLevel(resgen::WingPicture(2), dir + "pack_162.png") &&
       SaveLevel(resgen::BodyPicture(), dir + "pack_163.png") &&
       SaveLevel(resgen::LeafPicture(0), dir + "pack_166.png") &&
       SaveLevel(resgen::LeafPicture(1), dir + "pack_167.png");
  ok = ok && Save(Halo(), dir + "pack_230.png") && Save(Sparkle(), dir + "pack_231.png") &&
       Save(AuroraCurtain(), dir + "pack_232.png") && Save(BoltStrip(), dir + "pack_233.png");
  return ok ? 0 : 1;
}
