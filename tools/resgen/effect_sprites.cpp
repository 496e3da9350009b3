/*
 * Paints effect sprites procedurally into RGBA mip levels: a light beam, a star glint, a
 * sheet-like figure with eyes, a fog patch, a lightning bolt, a grass clump, a flower, and a strip
 * of eight arc frames. Each generator fills a Paint with float colour and alpha, using AddLight
 * for glowing light or Over for layered shapes, and converts it with Level, or with Into at an x
 * offset for the strip. Randomness comes only from Hash-based value noise and fixed-seed Dice, so
 * every run gives the same bytes. Shapes are antialiased by counting sub-samples per pixel; bolts
 * are segment lists from JaggedPath, shaded by distance in DrawElectric.
 */
#include "effect_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace resgen {
namespace {

constexpr float kPi = 3.1415927f;

struct Rgb {
  float r, g, b;
};
// `t` is not clamped, so values outside 0 to 1 extrapolate; callers that need a blend pass it
// through Clamp01. For example, a = 0, b = 1 and t = 0.25 give 0.25.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The edges may be given in falling order, which makes a falling step: Smooth(1, 0.85, v) is 1
// below 0.85 and 0 at 1. Smooth(0, 0.08, 0.04) gives t = 0.5 and returns 0.5.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// The arithmetic is unsigned, so products wrap, and negative coordinates wrap through the cast
// while still hashing to distinct values.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// The low 16 bits are mapped onto 0 to 1 with both ends reachable, since 0xFFFF gives exactly 1.
float Lattice(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise: the four surrounding lattice values are blended bilinearly with smoothstep weights,
// so the result stays within 0 to 1. Using floor keeps negative coordinates on the right cell. At
// (2.5, 0) the weights are sx = 0.5 and sy = 0, which gives the average of lattice points (2, 0)
// and (3, 0).
float Noise(float x, float y, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
  const float c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
  const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

// Each octave doubles the frequency, halves the weight and uses the next seed. Dividing by the
// summed weights keeps the result within 0 to 1; three octaves sum to 0.875.
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(x, y, seed + static_cast<uint32_t>(o)) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

// A small deterministic generator for shapes (the build makes the same bytes every time).
struct Dice {
  // Must be seeded at construction; the same seed always yields the same sequence.
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the linear congruential state are divided by 2^24, so Next lies in [0, 1)
    // and Range in [lo, hi).
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Colour and alpha in floats; written out unpremultiplied. Where alpha is 0 the colour is
// `bleed`, so that filtering towards transparent texels keeps the picture's own colour.
struct Paint {
  // Colour channels are held premultiplied by alpha; Into divides alpha back out when writing.
  uint32_t w, h;
  std::vector<float> r, g, b, a;
  Rgb bleed;
  Paint(uint32_t width, uint32_t height, Rgb edge)
      : w(width), h(height), r(size_t{width} * height, 0), g(r), b(r), a(r), bleed(edge) {}
  size_t At(uint32_t x, uint32_t y) const { return size_t{y} * w + x; }
  // Colour c with opacity k over what is there.
  void Over(uint32_t x, uint32_t y, Rgb c, float k) {
    // Source-over in premultiplied form. On an empty texel, white at k = 0.5 stores r = 0.5 and a
    // = 0.5, which Into writes as full white at half alpha.
    k = Clamp01(k);
    const size_t i = At(x, y);
    r[i] = c.r * k + r[i] * (1 - k);
    g[i] = c.g * k + g[i] * (1 - k);
    b[i] = c.b * k + b[i] * (1 - k);
    a[i] = k + a[i] * (1 - k);
  }
  // Writes starting at column x0 of `level`, striding by level.width, so the level must be at
  // least x0 + w wide and h high.
  void Into(gw::image::MipLevel& level, uint32_t x0) const {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const size_t i = At(x, y);
        const float alpha = a[i];
        Rgb c = bleed;
        // Below this alpha the division would amplify rounding noise, so the bleed colour is kept
        // instead.
        if (alpha > 1e-4f) c = {r[i] / alpha, g[i] / alpha, b[i] / alpha};
        // Faint texels take the bleed colour in part, so that their colour is not noise.
        c = Mix(bleed, c, Clamp01(alpha * 8));
        uint8_t* p = &level.pixels[(size_t{y} * level.width + x0 + x) * 4];
        p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
        p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
        p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
        p[3] = static_cast<uint8_t>(std::lround(Clamp01(alpha) * 255));
      }
  }
  gw::image::MipLevel Level() const {
    gw::image::MipLevel level{w, h, {}};
    // Starts zeroed, and Into fills every texel.
    level.pixels.assign(size_t{w} * h * 4, 0);
    Into(level, 0);
    return level;
  }
};

// A light added to the picture: colour stays `c`, alpha is the light's strength.
void AddLight(Paint& p, uint32_t x, uint32_t y, Rgb c, float strength) {
  const size_t i = p.At(x, y);
  // Strengths combine like a screen blend: alpha 0.5 plus strength 0.5 gives 0.75, and alpha never
  // exceeds 1.
  const float a = Clamp01(p.a[i] + strength * (1 - p.a[i]));
  // The colour is replaced by `c` rather than blended, stored premultiplied by the new alpha, so
  // the latest light's colour wins.
  p.r[i] = c.r * a;
  p.g[i] = c.g * a;
  p.b[i] = c.b * a;
  p.a[i] = a;
}

struct Segment {
  float ax, ay, bx, by;
  float width;  // core half-width in pixels at this segment
};

// The projection parameter is clamped, so points beyond an end measure to that endpoint, and a
// zero-length segment measures to (ax, ay). For the segment (0,0)-(10,0) and the point (15,3), t =
// 1.5 is clamped to 1, giving a distance of √34 ≈ 5.83.
float SegmentDistance(float x, float y, const Segment& s) {
  const float dx = s.bx - s.ax, dy = s.by - s.ay;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / len2 : 0;
  t = Clamp01(t);
  const float ex = s.ax + t * dx - x, ey = s.ay + t * dy - y;
  return std::sqrt(ex * ex + ey * ey);
}

// A jagged path from (ax, ay) to (bx, by) by repeated midpoint displacement across the
// line; `rough` is the largest displacement as a fraction of a piece's length.
void JaggedPath(Dice& dice, float ax, float ay, float bx, float by, int depth, float rough, float width,
                std::vector<Segment>& out) {
  // Depth d yields 2^d segments, so depth 6 gives 64. They are appended without clearing `out`,
  // which lets branches join an existing bolt.
  if (depth == 0) {
    out.push_back({ax, ay, bx, by, width});
    return;
  }
  const float dx = bx - ax, dy = by - ay;
  const float len = std::sqrt(dx * dx + dy * dy);
  // This is the unit normal to the piece; a zero-length piece gets no displacement.
  const float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
  // The offset scales with the piece's length, so finer levels make proportionally smaller jags.
  const float off = dice.Range(-rough, rough) * len;
  const float mx = (ax + bx) / 2 + nx * off, my = (ay + by) / 2 + ny * off;
  // Recursing first half, then second half keeps the segments in order from a to b. The Dice draws
  // happen in this depth-first order, so reordering the calls would change the shape.
  JaggedPath(dice, ax, ay, mx, my, depth - 1, rough, width, out);
  JaggedPath(dice, mx, my, bx, by, depth - 1, rough, width, out);
}

// A bolt or an arc: a white core, a coloured glow and a wide faint halo around `segments`,
// added into `p` at (x0, 0) over a frame of fw x fh.
void DrawElectric(Paint& p, uint32_t x0, uint32_t fw, uint32_t fh, const std::vector<Segment>& segments, Rgb glow,
                  float glowReach, float haloReach) {
  // Every pixel is tested against every segment, so the cost is fw × fh × segment count.
  for (uint32_t y = 0; y < fh; ++y)
    for (uint32_t x = 0; x < fw; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float core = 0, near = 1e9f;
      for (const Segment& s : segments) {
        const float d = SegmentDistance(px, py, s);
        // The core is 1 within width - 0.3 of a segment and 0 beyond width + 1.2, which gives an
        // antialiased edge; the strongest segment wins.
        core = std::max(core, Smooth(s.width + 1.2f, s.width - 0.3f, d));
        // This is the distance in units of the nearest segment's half-width, with a 0.5 px floor
        // so thin branches do not glow out of scale.
        near = std::min(near, d / std::max(s.width, 0.5f));
      }
      // The glow and the halo die out before the frame's edges, so that no edge shows.
      const float edge = std::min(std::min(px, static_cast<float>(fw) - px), std::min(py, static_cast<float>(fh) - py));
      // Full strength is reached 12% of the shorter side in from the edge; for a 256 × 512 frame
      // that is 30.72 px.
      const float window = Smooth(0.0f, 0.12f * static_cast<float>(std::min(fw, fh)), edge);
      const float g = 0.75f * std::exp(-near * 1.6f / glowReach) * window;
      const float halo = 0.3f * std::exp(-near / haloReach) * window;
      const float strength = Clamp01(core + g + halo);
      // The colour goes white where the core or strong glow is, and towards `glow` in the fringes.
      const Rgb c = Mix(glow, Rgb{1, 1, 1}, Clamp01(core + 0.4f * g));
      // The light is written at x0 + x, so frames can sit side by side in one Paint.
      AddLight(p, x0 + x, y, c, strength);
    }
}

}  // namespace

gw::image::MipLevel GodRayBeam() {
  const uint32_t w = 128, h = 512;
  Paint p(w, h, {1.0f, 0.96f, 0.86f});
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // u runs across from -0.5 to 0.5, and v runs down from 0 at the top to 1 at the bottom.
      const float u = (static_cast<float>(x) + 0.5f) / w - 0.5f, v = (static_cast<float>(y) + 0.5f) / h;
      // Across: a soft core with a broader skirt; a few faint streaks along the beam.
      const float across = 0.65f * std::exp(-u * u * 60.0f) + 0.35f * std::exp(-u * u * 14.0f);
      // The high frequency in x and low frequency along v stretch the noise into streaks running
      // down the beam.
      const float streaks = 0.75f + 0.25f * Fbm(static_cast<float>(x) * 0.12f, v * 1.5f, 5, 3);
      // Along: brightest near the top, fading out towards the bottom; soft at both ends.
      const float along = Smooth(0.0f, 0.08f, v) * std::pow(1.0f - v, 1.4f) * Smooth(1.0f, 0.85f, v);
      // This is 1 for |u| up to 0.42 and 0 at 0.5.
      const float edge = Smooth(0.5f, 0.42f, std::fabs(u));  // nothing at the sides
      const float a = 0.85f * across * streaks * along * edge;
      // `across` is 1 at the centre (0.65 + 0.35), making the core near white while the skirt is
      // warmer.
      AddLight(p, x, y, Mix(Rgb{1.0f, 0.93f, 0.78f}, Rgb{1, 1, 0.96f}, across), a);
    }
  return p.Level();
}

gw::image::MipLevel SparkleGlint() {
  const uint32_t n = 128;
  Paint p(n, n, {1, 1, 1});
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // u and v run from -1 to 1 across the square.
      const float u = ((static_cast<float>(x) + 0.5f) / n - 0.5f) * 2, v = ((static_cast<float>(y) + 0.5f) / n - 0.5f) * 2;
      const float r2 = u * u + v * v;
      const float glow = 0.55f * std::exp(-r2 * 30.0f) + 0.25f * std::exp(-r2 * 6.0f);
      const float core = std::exp(-r2 * 400.0f);
      // Four long points along the axes, two shorter ones along the diagonals.
      auto ray = [](float along, float across, float length, float thin) {
        // Strength falls off exponentially along the ray and as a Gaussian across it, so larger
        // `thin` values give narrower points.
        return std::exp(-std::fabs(along) / length) * std::exp(-across * across * thin);
      };
      // This rotates by 45° so the diagonal rays can use the same function.
      const float d1 = (u + v) * 0.7071f, d2 = (u - v) * 0.7071f;
      const float rays = ray(u, v, 0.22f, 900.0f) + ray(v, u, 0.22f, 900.0f) +
                         0.45f * (ray(d1, d2, 0.1f, 1400.0f) + ray(d2, d1, 0.1f, 1400.0f));
      // The fade uses the larger of |u| and |v|, so the square's edges go to 0 from 0.8 outward.
      const float fade = Smooth(1.0f, 0.8f, std::max(std::fabs(u), std::fabs(v)));
      const float a = Clamp01((glow + core + rays) * fade);
      // Where only glow is present the colour leans blue; it turns white in the core and along the
      // rays.
      AddLight(p, x, y, Mix(Rgb{0.85f, 0.92f, 1.0f}, Rgb{1, 1, 1}, Clamp01(core + rays)), a);
    }
  return p.Level();
}

gw::image::MipLevel GhostFigure() {
  constexpr uint32_t n = 256;
  const Rgb sheet{0.90f, 0.94f, 1.0f}, shade{0.62f, 0.70f, 0.86f}, eye{0.06f, 0.07f, 0.14f};
  Paint p(n, n, sheet);
  // Coverage of the figure, 4 x 4 samples a pixel, then softened.
  std::vector<float> body(size_t{n} * n, 0), eyes(size_t{n} * n, 0);
  // u and v are fractions of the square with v pointing down; the head is a circle of radius 0.24
  // centred at (0.56, 0.34).
  auto inBody = [](float u, float v) {
    // Head: a circle; below it the sheet widens, leaning back (left) towards the tail, and
    // ends in a wavy hem.
    const float hx = u - 0.56f, hy = v - 0.34f;
    if (hx * hx + hy * hy < 0.24f * 0.24f) return true;
    if (v < 0.34f) return false;
    // t is 0 at the head's centre line and 1 at v = 0.9, where the sheet has shifted left by 0.12
    // and reached a half-width of 0.31.
    const float t = (v - 0.34f) / 0.56f;
    const float centre = 0.56f - 0.12f * t * t;
    const float half = 0.24f + 0.07f * t;
    // The hem waves 3.2 times per unit of u and tilts slightly, lying lower on the left.
    const float hem = 0.86f + 0.045f * std::sin((u - centre) * 2 * kPi * 3.2f + 1.2f) - 0.06f * (u - centre);
    return std::fabs(u - centre) < half && v < hem;
  };
  auto inEyes = [](float u, float v) {
    auto oval = [&](float cx, float cy, float rx, float ry) {
      const float a = (u - cx) / rx, b = (v - cy) / ry;
      return a * a + b * b < 1;
    };
    // Two eye ovals side by side and a third, smaller oval below them.
    return oval(0.50f, 0.31f, 0.035f, 0.055f) || oval(0.64f, 0.31f, 0.035f, 0.055f) ||
           oval(0.585f, 0.43f, 0.03f, 0.038f);
  };
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // The 16 sub-sample hits give coverage in steps of 1/16.
      float cb = 0, ce = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float u = (static_cast<float>(x) + (sx + 0.5f) / 4) / n, v = (static_cast<float>(y) + (sy + 0.5f) / 4) / n;
          cb += inBody(u, v) ? 1.0f : 0.0f;
          ce += inEyes(u, v) ? 1.0f : 0.0f;
        }
      body[size_t{y} * n + x] = cb / 16;
      eyes[size_t{y} * n + x] = ce / 16;
    }
  // A soft outline: the coverage blurred (box, radius 4, twice).
  auto blur = [](const std::vector<float>& in, int radius) {
    // The blur is separable: a horizontal pass into tmp, then a vertical pass. At the borders it
    // divides by the number of taps that fall inside, so the edges are not darkened.
    std::vector<float> tmp(in.size()), out(in.size());
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) {
        float s = 0;
        int c = 0;
        for (int d = -radius; d <= radius; ++d) {
          const int xx = static_cast<int>(x) + d;
          if (xx < 0 || xx >= static_cast<int>(n)) continue;
          s += in[size_t{y} * n + static_cast<uint32_t>(xx)];
          ++c;
        }
        tmp[size_t{y} * n + x] = s / static_cast<float>(c);
      }
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) {
        float s = 0;
        int c = 0;
        for (int d = -radius; d <= radius; ++d) {
          const int yy = static_cast<int>(y) + d;
          if (yy < 0 || yy >= static_cast<int>(n)) continue;
          s += tmp[static_cast<size_t>(yy) * n + x];
          ++c;
        }
        out[size_t{y} * n + x] = s / static_cast<float>(c);
      }
    return out;
  };
  // The outline is softened with radius 3 twice, and a much wider radius of 12, also twice, makes
  // the faint aura that spreads outside the figure.
  const std::vector<float> soft = blur(blur(body, 3), 3);
  const std::vector<float> aura = blur(blur(body, 12), 12);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const size_t i = size_t{y} * n + x;
      const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
      // More transparent towards the tail, a little shaded on the lower left.
      const float tail = 1.0f - 0.55f * Smooth(0.5f, 0.95f, v);
      const float wisps = 0.85f + 0.15f * Fbm(u * 8, v * 5, 17, 3);
      // The shading grows towards the bottom and towards the left.
      const Rgb c = Mix(sheet, shade, Clamp01(0.6f * Smooth(0.3f, 0.9f, v) + 0.4f * Smooth(0.6f, 0.3f, u)));
      // Layer order matters: the aura goes underneath, the body over it and the eyes on top. The
      // eyes are scaled by the softened body so they fade with its edge.
      p.Over(x, y, Rgb{0.8f, 0.88f, 1.0f}, 0.35f * aura[i]);
      p.Over(x, y, c, 0.88f * soft[i] * tail * wisps);
      p.Over(x, y, eye, 0.9f * eyes[i] * soft[i]);
    }
  return p.Level();
}

gw::image::MipLevel FogWisp() {
  const uint32_t w = 512, h = 256;
  Paint p(w, h, {0.92f, 0.93f, 0.95f});
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // Both axes span -1 to 1, so r < 1 is an ellipse twice as wide as it is high in pixels.
      const float u = ((static_cast<float>(x) + 0.5f) / w - 0.5f) * 2, v = ((static_cast<float>(y) + 0.5f) / h - 0.5f) * 2;
      // An ellipse filling the picture, its edge frayed by noise.
      const float r = std::sqrt(u * u + v * v);
      // The noise moves the apparent radius by up to ±0.175, fraying the edge.
      const float fray = 0.35f * (Fbm(static_cast<float>(x) / 90.0f, static_cast<float>(y) / 60.0f, 23, 4) - 0.5f);
      // Full body where r + fray is at most 0.25, and none from 1 outward.
      const float body = Smooth(1.0f, 0.25f, r + fray);
      // For example, an Fbm value of 0.5 gives 0.5, values up to 1/6 give 0, and values from 5/6
      // up give 1.
      const float cloud = Clamp01(1.5f * Fbm(static_cast<float>(x) / 70.0f, static_cast<float>(y) / 45.0f, 29, 5) - 0.25f);
      // Alpha stays at or below 0.75 and keeps at least 35% of the body where the cloud is thin.
      const float a = 0.75f * body * (0.35f + 0.65f * cloud);
      const Rgb c = Mix(Rgb{0.80f, 0.82f, 0.86f}, Rgb{0.97f, 0.97f, 0.98f}, cloud);
      p.Over(x, y, c, a);
    }
  return p.Level();
}

gw::image::MipLevel LightningFlash() {
  const uint32_t w = 256, h = 512;
  Paint p(w, h, {0.75f, 0.80f, 1.0f});
  Dice dice{1234567u};
  std::vector<Segment> bolt;
  // The main bolt runs from near the top centre to near the bottom in 64 segments.
  JaggedPath(dice, 128, 6, 120, 500, 6, 0.22f, 2.2f, bolt);
  // Branches from points along the main bolt, thinner, heading down and aside.
  const size_t pieces = bolt.size();
  for (int k = 0; k < 4; ++k) {
    // For 64 pieces, the indices are 8, 20, 32 and 44; each branch starts at the lower end of its
    // segment.
    const Segment& from = bolt[pieces * static_cast<size_t>(2 + 3 * k) / 16];
    const float side = k % 2 == 0 ? 1.0f : -1.0f;
    // Successive branches alternate sides and get 15% shorter each.
    const float len = dice.Range(90, 150) * (1.0f - 0.15f * static_cast<float>(k));
    const float ex = from.bx + side * len * dice.Range(0.45f, 0.7f), ey = from.by + len * dice.Range(0.6f, 0.8f);
    // The end point is kept inside x 20 to 236 and above y 500. Each branch adds 16 thinner
    // segments, for 128 in all.
    JaggedPath(dice, from.bx, from.by, std::clamp(ex, 20.0f, 236.0f), std::min(ey, 500.0f), 4, 0.25f, 1.0f, bolt);
  }
  DrawElectric(p, 0, w, h, bolt, {0.62f, 0.68f, 1.0f}, 5.0f, 18.0f);
  return p.Level();
}

gw::image::MipLevel GrassClump() {
  const uint32_t w = 512, h = 256;
  // All draws come from one Dice, so changing the order or number of draws changes every blade.
  Paint p(w, h, {0.22f, 0.42f, 0.12f});
  struct Blade {
    float root, lean, height, width, bend;
    Rgb base, tip;
  };
  Dice dice{424242u};
  std::vector<Blade> blades;
  // 44 long blades, then 40 short ones that fill the clump's foot.
  for (int i = 0; i < 84; ++i) {
    Blade b;
    b.root = dice.Range(0.06f, 0.94f);
    // The first 44 blades are tall and the remaining 40 are short.
    b.height = i < 44 ? dice.Range(0.45f, 0.97f) : dice.Range(0.15f, 0.4f);
    // The lean is biased outward, so blades rooted on the right lean further right.
    b.lean = dice.Range(-0.22f, 0.22f) + (b.root - 0.5f) * 0.25f;
    b.width = dice.Range(0.016f, 0.03f);
    b.bend = dice.Range(1.6f, 2.6f);
    const float tone = dice.Next();
    b.base = Mix(Rgb{0.10f, 0.24f, 0.06f}, Rgb{0.16f, 0.30f, 0.08f}, tone);
    b.tip = Mix(Rgb{0.42f, 0.62f, 0.20f}, Rgb{0.62f, 0.70f, 0.30f}, tone);
    blades.push_back(b);
  }
  // Taller blades behind, so the shorter ones stand in front.
  std::sort(blades.begin(), blades.end(), [](const Blade& a, const Blade& b) { return a.height > b.height; });
  // Lean is given in height units, and dividing by the aspect converts it to width units.
  const float aspect = static_cast<float>(w) / h;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      for (const Blade& b : blades) {
        float cover = 0, shadeSum = 0;
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) {
            const float u = (static_cast<float>(x) + (sx + 0.5f) / 3) / w;
            const float v = (static_cast<float>(y) + (sy + 0.5f) / 3) / h;
            // A blade of height 0.6 spans v from 1 down to 0.4.
            const float t = (1.0f - v) / b.height;  // 0 at the root, 1 at the tip
            if (t < 0 || t > 1) continue;
            // The tip bends the most because the bend exponent is greater than 1.
            const float centre = b.root + b.lean * std::pow(t, b.bend) / aspect;
            // The half-width tapers to 0 at the tip.
            const float half = b.width * 0.5f * std::pow(1.0f - t, 0.7f);
            const float off = (u - centre) / std::max(half, 1e-5f);
            if (std::fabs(off) > 1) continue;
            cover += 1;
            // The signed offsets record which side of the midline the hits fall on.
            shadeSum += off;
          }
        if (cover == 0) continue;
        const float t = Clamp01((1.0f - (static_cast<float>(y) + 0.5f) / h) / b.height);
        Rgb c = Mix(b.base, b.tip, std::pow(t, 0.8f));
        // One side of the blade a little lighter (the midrib catches the light).
        c = Mix(c, Rgb{c.r * 1.25f, c.g * 1.2f, c.b * 1.1f}, Clamp01(0.5f + 0.5f * shadeSum / cover));
        // Each blade is composited in turn; the cost is pixels × 84 blades × 9 samples.
        p.Over(x, y, c, cover / 9);
      }
    }
  return p.Level();
}

gw::image::MipLevel MeadowFlower() {
  const uint32_t w = 256, h = 512;
  Paint p(w, h, {0.30f, 0.50f, 0.18f});
  const float cx = 128, cy = 110;  // the blossom's centre
  const Rgb stem{0.24f, 0.46f, 0.14f}, leaf{0.28f, 0.52f, 0.16f};
  const Rgb petal{0.98f, 0.98f, 0.96f}, petalShade{0.82f, 0.84f, 0.90f};
  const Rgb heart{0.98f, 0.74f, 0.10f}, heartDark{0.80f, 0.48f, 0.05f};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // The five parts are counted over 16 sub-samples and composited afterwards.
      float stemC = 0, leafC = 0, petalC = 0, heartC = 0, petalEdge = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float px = static_cast<float>(x) + (sx + 0.5f) / 4, py = static_cast<float>(y) + (sy + 0.5f) / 4;
          // The stem: from the foot (128, 512) up to the blossom, bowed a little.
          if (py > cy && py <= 512) {
            // t is 0 at the foot and 1 at the blossom's centre.
            const float t = (512 - py) / (512 - cy);
            // The bow peaks at t = 0.5 with an offset of 14 px.
            const float sxp = 128 + 14 * std::sin(t * kPi) - 0 * t;
            // The half-width narrows from 3.2 px at the foot to 2.4 px at the top.
            if (std::fabs(px - sxp) < 3.2f - 0.8f * t) stemC += 1;
          }
          // Two leaves: ellipses leaning out from the stem.
          auto leafAt = [&](float lx, float ly, float turn, float len) {
            // The point is rotated into the leaf's frame: an ellipse with half-length `len` and
            // half-width 0.22 × len, centred on (lx, ly).
            const float c = std::cos(turn), s = std::sin(turn);
            const float dx = px - lx, dy = py - ly;
            const float a = (dx * c + dy * s) / len, b = (-dx * s + dy * c) / (len * 0.22f);
            return a > -1 && a < 1 && b * b < (1 - a * a);
          };
          // The first leaf is turned by π so it points left; the second points right.
          if (leafAt(112, 405, -0.55f + kPi, 42) || leafAt(152, 340, 0.5f, 36)) leafC += 1;
          // Petals: 14 around the heart.
          const float dx = px - cx, dy = py - cy;
          const float r = std::sqrt(dx * dx + dy * dy);
          const float ang = std::atan2(dy, dx);
          const float k = 14;
          // The argument ranges from -7 to 7 before the offset, and adding 100.5 keeps fmod's
          // input positive so `local` is centred on each petal.
          const float local = std::fmod(ang * k / (2 * kPi) + 100.5f, 1.0f) - 0.5f;  // -0.5 ... 0.5 across a petal
          // Three lobes vary the petal length between 78 and about 68.6 px.
          const float reach = 78 * (1 - 0.12f * std::fabs(std::sin(ang * 3 + 0.7f)));
          // A petal is widest, ±0.42 of its slot, at r = 10 and narrows to 0 at r = 10 + reach.
          const float widthAt = 0.42f * std::sqrt(Clamp01(1 - std::pow((r - 10) / reach, 2.0f)));
          if (r < reach + 10 && r > 8 && std::fabs(local) < widthAt) {
            petalC += 1;
            // The average of this over the hits is 0 on a petal's midline and 1 at its edge.
            petalEdge += std::fabs(local) / 0.42f;
          }
          if (r < 22) heartC += 1;
        }
      // The drawing order is stem, leaves, petals and then heart, so the heart covers the petals'
      // inner ends.
      if (stemC > 0) p.Over(x, y, stem, stemC / 16);
      if (leafC > 0) p.Over(x, y, leaf, leafC / 16);
      if (petalC > 0) {
        const float rr = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // The petals darken towards their edges and towards their tips beyond 30 px from the
        // centre.
        const Rgb c = Mix(petal, petalShade, Clamp01(0.6f * petalEdge / petalC + 0.4f * Smooth(30, 85, rr)));
        p.Over(x, y, c, petalC / 16);
      }
      if (heartC > 0) {
        const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
        const float dots = Fbm(static_cast<float>(x) / 3, static_cast<float>(y) / 3, 51, 2);
        // The heart darkens outward and in fine noise spots.
        const Rgb c = Mix(heart, heartDark, Clamp01(0.5f * std::sqrt(dx * dx + dy * dy) / 22 + 0.5f * dots));
        p.Over(x, y, c, heartC / 16);
      }
    }
  return p.Level();
}

gw::image::MipLevel DischargeSheet() {
  const uint32_t fw = 256, fh = 128, frames = 8;
  // The eight frames sit side by side, making the strip 2048 × 128.
  gw::image::MipLevel sheet{fw * frames, fh, {}};
  sheet.pixels.assign(size_t{fw} * frames * fh * 4, 0);
  for (uint32_t k = 0; k < frames; ++k) {
    Paint p(fw, fh, {0.55f, 0.75f, 1.0f});
    // Each frame gets its own seed, so every arc differs while every build stays the same.
    Dice dice{9001u + 7919u * k};
    std::vector<Segment> arc;
    // The arc runs left to right across the middle in 64 segments.
    JaggedPath(dice, 4, 64, 252, 64, 6, 0.19f, 1.6f, arc);
    // Two short forks leaving the arc.
    for (int f = 0; f < 2; ++f) {
      // Both forks start on the main arc: 20–80% of 64 gives indices 12 to 51, and after the first
      // fork adds 8 segments, 20–80% of 72 still stays below 64.
      const Segment& from = arc[static_cast<size_t>(dice.Range(0.2f, 0.8f) * static_cast<float>(arc.size()))];
      // A fork heads up or down by 25 to 45 px and is kept 6 px from the top and bottom.
      const float ex = from.bx + dice.Range(-30, 30), ey = from.by + (dice.Next() < 0.5f ? -1.0f : 1.0f) * dice.Range(25, 45);
      JaggedPath(dice, from.bx, from.by, ex, std::clamp(ey, 6.0f, 122.0f), 3, 0.3f, 0.7f, arc);
    }
    DrawElectric(p, 0, fw, fh, arc, {0.45f, 0.70f, 1.0f}, 4.0f, 10.0f);
    // Frame k is written starting at column k × 256 of the strip.
    p.Into(sheet, k * fw);
  }
  return sheet;
}

}  // namespace resgen
