#include "pictures.h"

#include <cmath>
#include <cstdio>

#include "paint.h"

namespace demogen {
namespace {

constexpr int kJpegQuality = 88;

// Coverage of a layer whose top edge lies at `edge` (v units), antialiased over one pixel.
float Below(float v, float edge, float pixel) { return Smooth(edge - 0.5f * pixel, edge + 0.5f * pixel, v); }

// A soft round glow: 1 at the centre, falling off with distance d (in the same units as r).
float Glow(float d, float r) { return std::exp(-d / r); }

// ---- lake at dusk (16:9) ----------------------------------------------------------------

struct LakeScene {
  static constexpr float kShore = 0.60f;  // water line, v
  static constexpr float kSunU = 0.63f, kSunV = 0.52f;
  float aspect, pixel;

  Rgb Sky(float u, float v) const {
    const Rgb top{0.05f, 0.07f, 0.22f}, mid{0.36f, 0.27f, 0.52f}, warm{0.98f, 0.55f, 0.30f}, low{1.0f, 0.78f, 0.50f};
    const float t = Clamp01(v / kShore);
    Rgb s = t < 0.55f ? Mix(top, mid, Smooth(0.0f, 0.55f, t))
                      : (t < 0.85f ? Mix(mid, warm, Smooth(0.55f, 0.85f, t)) : Mix(warm, low, Smooth(0.85f, 1.0f, t)));
    const float dx = (u - kSunU) * aspect, dy = v - kSunV;
    const float d = std::sqrt(dx * dx + dy * dy);
    s = Mix(s, Rgb{1.0f, 0.80f, 0.55f}, 0.6f * Glow(d, 0.09f));
    s = Mix(s, Rgb{1.0f, 0.97f, 0.85f}, Smooth(0.032f, 0.028f, d));
    // Long thin clouds, dark violet above and lit from below near the horizon.
    const float streak = Fbm(u * 3.5f, v * 22.0f, 11, 5);
    const float cloud = Smooth(0.52f, 0.75f, streak) * Smooth(0.05f, 0.25f, v) * Smooth(0.56f, 0.40f, v);
    const Rgb lit = Mix(Rgb{0.30f, 0.18f, 0.34f}, Rgb{1.0f, 0.55f, 0.40f}, Smooth(0.15f, 0.5f, v));
    return Mix(s, lit, 0.75f * cloud);
  }

  float FarRidge(float u) const { return kShore - 0.035f - 0.11f * Ridged1(u * 2.6f + 1.3f, 21, 6) - 0.015f * Fbm1(u * 14.0f, 22, 3); }
  float NearRidge(float u) const {
    const float hill = 0.045f * Fbm1(u * 3.2f + 7.0f, 31, 4) + 0.012f;
    const float ground = kShore - hill * Smooth(0.0f, 0.3f, u) * Smooth(1.0f, 0.75f, u) - 0.006f;
    // Rounded tree crowns along the far shore.
    const float cell = 0.006f;
    const int k = static_cast<int>(std::floor(u / cell));
    float crown = 0;
    for (int i = k - 2; i <= k + 2; ++i) {
      const float centre = (i + CellRandom(i, 0, 32)) * cell;
      const float r = cell * (0.8f + 1.2f * CellRandom(i, 1, 32));
      const float d = (u - centre) / r;
      if (std::fabs(d) >= 1) continue;
      const float h = 0.010f + 0.014f * CellRandom(i, 2, 32) * (0.5f + Noise1(u * 8.0f, 33));
      crown = std::max(crown, h * std::sqrt(1 - d * d));
    }
    return ground - crown;
  }

  // The scene above the water line (also what the water mirrors).
  Rgb Above(float u, float v) const {
    Rgb c = Sky(u, v);
    const float far = Below(v, FarRidge(u), pixel);
    if (far > 0) {
      const float haze = Smooth(FarRidge(u), kShore, v);
      const Rgb rock = Mix(Rgb{0.30f, 0.20f, 0.36f}, Rgb{0.55f, 0.34f, 0.40f}, 0.4f * haze);
      c = Mix(c, Mix(rock, Sky(u, kShore - 0.01f), 0.35f), far);
    }
    const float near = Below(v, NearRidge(u), pixel);
    if (near > 0) c = Mix(c, Rgb{0.06f, 0.05f, 0.10f}, near);
    return c;
  }

  Rgb Water(float u, float v) const {
    const float depth = v - kShore;
    // Ripples stretch the mirror image sideways and a little in height, more near us.
    const float ripple = Fbm(u * 18.0f, depth * 260.0f / (0.2f + depth * 6.0f), 41, 3) - 0.5f;
    const float mv = kShore - depth * (1.0f + 0.25f * ripple) - 0.002f;
    const float mu = u + ripple * 0.004f * (0.3f + depth * 4.0f);
    Rgb c = Above(mu, std::max(mv, 0.0f));
    c = Mix(Scale(c, 0.82f), Rgb{0.06f, 0.08f, 0.18f}, Clamp01(depth * 1.6f));
    // The sun's glitter path.
    const float dx = std::fabs(u - kSunU) * aspect;
    const float sparkle = Smooth(0.62f, 0.9f, Noise(u * 420.0f, depth * 1400.0f / (0.05f + depth * 2.0f), 42));
    const float path = Smooth(0.05f + depth * 0.25f, 0.0f, dx);
    return Add(c, Scale(Rgb{1.0f, 0.72f, 0.45f}, 0.9f * sparkle * path + 0.12f * path));
  }

  // Reeds on the left shore: thin bent stalks.
  float Reed(float u, float v) const {
    float cover = 0;
    for (int i = 0; i < 46; ++i) {
      const float base = 0.015f + 0.17f * CellRandom(i, 0, 51) * CellRandom(i, 1, 51);
      const float height = 0.10f + 0.20f * CellRandom(i, 2, 51) * Smooth(0.2f, 0.0f, base);
      const float top = 1.0f - height;
      if (v < top) continue;
      const float s = (1.0f - v) / height;  // 0 at the foot, 1 at the tip
      const float bend = (CellRandom(i, 3, 51) - 0.3f) * 0.03f * s * s;
      const float half = (0.0016f * (1.0f - 0.8f * s) + 0.0003f) / aspect;
      const float dist = std::fabs(u - base - bend);
      cover = std::max(cover, Smooth(half + 0.5f * pixel / aspect, half - 0.5f * pixel / aspect, dist));
    }
    return cover;
  }

  Rgb Shade(float u, float v) const {
    Rgb c = v < kShore ? Above(u, v) : Water(u, v);
    // A dark bank along the bottom left, and the reeds standing on it.
    const float bank = 0.955f - 0.04f * Fbm1(u * 6.0f, 52, 4) * Smooth(0.45f, 0.0f, u) - 0.02f * Smooth(0.35f, 0.0f, u);
    c = Mix(c, Rgb{0.04f, 0.035f, 0.07f}, Below(v, bank, pixel));
    return Mix(c, Rgb{0.035f, 0.03f, 0.06f}, Reed(u, v));
  }
};

Canvas DrawLake(unsigned w, unsigned h) {
  Canvas c(w, h);
  const LakeScene scene{static_cast<float>(w) / h, 1.0f / h};
  c.Fill([&](float u, float v, uint32_t, uint32_t) { return scene.Shade(u, v); });
  return c;
}

// ---- alpine range by day (16:9, larger than a screen so the camera can wander) ----------

struct MountainScene {
  float aspect, pixel;

  Rgb Sky(float u, float v) const {
    Rgb s = Mix(Rgb{0.20f, 0.42f, 0.78f}, Rgb{0.70f, 0.82f, 0.95f}, Smooth(0.0f, 0.55f, v));
    // Fair-weather clouds: puffy tops, greyer undersides.
    const float n = Fbm(u * 4.0f * aspect / 1.78f, v * 7.0f, 61, 6) - 0.18f * Smooth(0.1f, 0.4f, v) ;
    const float cloud = Smooth(0.50f, 0.66f, n) * Smooth(0.42f, 0.20f, v);
    const float shadeUnder = Smooth(0.55f, 0.75f, Fbm(u * 4.0f * aspect / 1.78f, v * 7.0f + 0.06f, 61, 6));
    const Rgb white = Mix(Rgb{0.72f, 0.76f, 0.84f}, Rgb{0.99f, 0.99f, 1.0f}, shadeUnder);
    return Mix(s, white, 0.9f * cloud);
  }

  struct Layer {
    float base, height, freq;
    uint32_t seed;
    Rgb rock;
    float haze;  // 0 near … 1 far
    float snow;  // snow line depth below the crest, v units (0: no snow)
  };

  static const Layer* Layers(int* count) {
    static const Layer kLayers[] = {
        {0.52f, 0.30f, 1.6f, 71, {0.45f, 0.50f, 0.62f}, 0.70f, 0.07f},
        {0.60f, 0.28f, 2.2f, 72, {0.36f, 0.40f, 0.50f}, 0.45f, 0.05f},
        {0.70f, 0.22f, 3.0f, 73, {0.25f, 0.27f, 0.30f}, 0.20f, 0.03f},
    };
    *count = 3;
    return kLayers;
  }

  static float Crest(const Layer& l, float u) { return l.base - l.height * Ridged1(u * l.freq + 0.4f * l.seed, l.seed, 7); }

  Rgb Shade(float u, float v) const {
    Rgb c = Sky(u, v);
    const Rgb horizonHaze{0.72f, 0.80f, 0.90f};
    int count = 0;
    const Layer* layers = Layers(&count);
    for (int i = 0; i < count; ++i) {
      const Layer& l = layers[i];
      const float crest = Crest(l, u);
      const float cover = Below(v, crest, pixel);
      if (cover <= 0) continue;
      // Light from the left: faces whose crest rises to the right are lit. Further below the
      // crest the slope is taken over a wider stretch, so that faces grow towards the foot
      // instead of running down as stripes.
      const float depth = v - crest;
      const float du = 0.003f + depth * 0.8f;
      const float slope = (Crest(l, u - du) - Crest(l, u + du)) / (2 * du);
      const float grain = Fbm(u * 26.0f + v * 14.0f, v * 26.0f, l.seed + 5, 4) - 0.5f;
      const float light = Clamp01(0.5f + 1.3f * slope + 0.35f * grain);
      Rgb rock = Scale(l.rock, 0.6f + 0.65f * light);
      // Snow below the crest, reaching down further on some faces than on others.
      const float reach = l.snow * (0.35f + 0.9f * Fbm(u * 16.0f, v * 16.0f, l.seed + 9, 4)) * (0.7f + 0.6f * light);
      const float snow = Smooth(crest + reach, crest + reach - 0.012f, v);
      const float snowLight = Clamp01(0.5f + 1.3f * slope + 0.08f * grain);
      rock = Mix(rock, Scale(Rgb{0.93f, 0.95f, 1.0f}, 0.72f + 0.30f * snowLight), snow);
      // Mist pools in the valley at the foot of each layer.
      const float mist = 0.55f * Smooth(l.base - 0.10f, l.base + 0.02f, v);
      rock = Mix(rock, horizonHaze, Clamp01(l.haze + mist));
      c = Mix(c, rock, cover);
    }
    // Pine forest in front: a row of pointed crowns.
    const float cell = 0.0045f;
    const float cx = u / cell;
    const int idx = static_cast<int>(std::floor(cx));
    float forest = 0;
    for (int k = idx - 2; k <= idx + 2; ++k) {
      const float centre = (k + 0.5f + 0.6f * (CellRandom(k, 0, 81) - 0.5f)) * cell;
      const float treeH = 0.06f + 0.07f * CellRandom(k, 1, 81);
      const float ground = 0.86f - 0.05f * Fbm1(u * 3.0f, 82, 3);
      const float top = ground - treeH;
      if (v < top) continue;
      const float halfW = (v - top) / treeH * 0.35f * treeH / aspect * 1.1f + 0.0006f;
      forest = std::max(forest, Smooth(halfW + pixel, halfW - pixel, std::fabs(u - centre) * 1.0f));
    }
    const float groundLine = 0.86f - 0.05f * Fbm1(u * 3.0f, 82, 3);
    forest = std::max(forest, Below(v, groundLine + 0.01f, pixel));
    const Rgb pine = Mix(Rgb{0.05f, 0.12f, 0.09f}, Rgb{0.10f, 0.20f, 0.13f}, Fbm(u * 200.0f, v * 80.0f, 83, 2));
    c = Mix(c, pine, forest);
    // A meadow in the foreground.
    const float meadow = Below(v, 0.90f - 0.03f * Fbm1(u * 2.0f + 5.0f, 84, 4), pixel);
    const Rgb grass = Mix(Rgb{0.30f, 0.45f, 0.14f}, Rgb{0.18f, 0.32f, 0.10f}, Smooth(0.88f, 1.0f, v) + 0.3f * (Fbm(u * 90.0f, v * 160.0f, 85, 3) - 0.5f));
    return Mix(c, grass, meadow);
  }
};

Canvas DrawMountains(unsigned w, unsigned h) {
  Canvas c(w, h);
  const MountainScene scene{static_cast<float>(w) / h, 1.0f / h};
  c.Fill([&](float u, float v, uint32_t, uint32_t) { return scene.Shade(u, v); });
  return c;
}

// ---- misty forest with light rays (4:3, leaves borders on a wide screen) ----------------

struct ForestScene {
  float aspect, pixel;

  // Light from the upper right, scattered by the mist.
  Rgb Mist(float u, float v) const {
    const Rgb deep{0.20f, 0.30f, 0.26f}, bright{0.98f, 0.92f, 0.70f};
    const float sx = 0.78f, sy = -0.08f;
    const float d = std::sqrt((u - sx) * (u - sx) * aspect * aspect + (v - sy) * (v - sy));
    Rgb c = Mix(deep, bright, Clamp01(0.9f * Glow(d, 0.55f)));
    // Rays: bands across the direction from the light, varying slowly along it.
    const float angle = std::atan2(v - sy, (u - sx) * aspect);
    const float ray = Smooth(0.45f, 0.85f, Fbm(angle * 9.0f, 0.3f, 91, 4));
    return Add(c, Scale(Rgb{1.0f, 0.93f, 0.72f}, 0.35f * ray * Glow(d, 0.8f) * Smooth(1.0f, 0.5f, v)));
  }

  struct TrunkLayer {
    float cell;  // spacing, u units
    float width;
    float fade;  // how much mist covers the layer
    uint32_t seed;
  };

  float Trunks(const TrunkLayer& l, float u, float v) const {
    const float cx = u / l.cell;
    const int idx = static_cast<int>(std::floor(cx));
    float cover = 0;
    for (int k = idx - 1; k <= idx + 1; ++k) {
      if (CellRandom(k, 7, l.seed) < 0.15f) continue;  // gaps in the rows
      const float lean = (CellRandom(k, 2, l.seed) - 0.5f) * 0.03f;
      const float centre = (k + 0.5f + 0.7f * (CellRandom(k, 0, l.seed) - 0.5f)) * l.cell + lean * (1.0f - v);
      const float half = l.width * (0.6f + 0.6f * CellRandom(k, 1, l.seed)) * (0.75f + 0.35f * v) / aspect;
      cover = std::max(cover, Smooth(half + pixel, half - pixel, std::fabs(u - centre)));
    }
    return cover;
  }

  Rgb Shade(float u, float v) const {
    Rgb c = Mist(u, v);
    static const TrunkLayer kLayers[] = {
        {0.030f, 0.0030f, 0.78f, 101}, {0.055f, 0.0055f, 0.58f, 102}, {0.10f, 0.010f, 0.34f, 103}, {0.21f, 0.020f, 0.0f, 104}};
    const float ground = 0.80f + 0.04f * Fbm1(u * 3.0f, 105, 4);
    for (const TrunkLayer& l : kLayers) {
      const float t = Trunks(l, u, v);
      if (t <= 0) continue;
      const Rgb bark = Mix(Rgb{0.08f, 0.07f, 0.05f}, Rgb{0.20f, 0.16f, 0.11f}, Fbm(u * 300.0f, v * 12.0f, l.seed, 3));
      c = Mix(c, Mix(bark, Mist(u, v), l.fade), t);
    }
    // Foliage high up, dark against the light, opening towards the sun.
    const float leaves = Smooth(0.52f, 0.70f, Fbm(u * 9.0f, v * 9.0f, 106, 6) + 0.45f * Smooth(0.30f, 0.0f, v) -
                                                  0.35f * Smooth(0.7f, 0.95f, u) * Smooth(0.25f, 0.0f, v) - 0.15f);
    c = Mix(c, Mix(Rgb{0.06f, 0.12f, 0.06f}, Mist(u, v), 0.25f), leaves * Smooth(0.55f, 0.15f, v));
    // Mossy floor, lit where the rays fall.
    const float floor = Below(v, ground, pixel);
    const Rgb moss = Mix(Rgb{0.22f, 0.32f, 0.10f}, Rgb{0.10f, 0.17f, 0.06f}, Smooth(0.80f, 1.0f, v) + 0.4f * (Fbm(u * 70.0f, v * 120.0f, 107, 3) - 0.5f));
    c = Mix(c, Add(moss, Scale(Rgb{0.25f, 0.22f, 0.10f}, Glow(std::fabs(u - 0.62f), 0.2f) * Smooth(1.0f, 0.8f, v))), floor);
    // Low mist over the floor.
    return Mix(c, Rgb{0.80f, 0.82f, 0.70f}, 0.35f * Smooth(0.70f, 0.82f, v) * Smooth(0.98f, 0.85f, v));
  }
};

Canvas DrawForest(unsigned w, unsigned h) {
  Canvas c(w, h);
  const ForestScene scene{static_cast<float>(w) / h, 1.0f / h};
  c.Fill([&](float u, float v, uint32_t, uint32_t) { return scene.Shade(u, v); });
  return c;
}

// ---- coastline panorama (wider than 16:9: the camera pans along it) ---------------------

struct CoastScene {
  static constexpr float kHorizon = 0.46f;
  float aspect, pixel;

  Rgb Sky(float u, float v) const {
    Rgb s = Mix(Rgb{0.16f, 0.36f, 0.70f}, Rgb{0.78f, 0.84f, 0.90f}, Smooth(0.0f, kHorizon, v));
    const float cirrus = Smooth(0.55f, 0.8f, Fbm(u * 2.5f * aspect, v * 30.0f, 121, 5)) * Smooth(0.38f, 0.1f, v);
    return Mix(s, Rgb{0.96f, 0.96f, 0.98f}, 0.7f * cirrus);
  }

  float Shoreline(float u) const { return 0.70f + 0.08f * u + 0.05f * Fbm1(u * 4.0f, 122, 4); }
  float Headland(float u) const {  // the cliffs on the left
    const float rise = 0.35f + 0.65f * Smooth(0.30f, 0.0f, u);
    return kHorizon - rise * (0.20f + 0.05f * Fbm1(u * 25.0f, 123, 5));
  }
  float FarPoint(float u) const {  // a low, hazy point far off on the right
    return kHorizon - 0.035f * Smooth(0.70f, 0.80f, u) * Smooth(1.02f, 0.92f, u) * (0.7f + 0.3f * Fbm1(u * 30.0f, 124, 3));
  }

  Rgb Sea(float u, float v) const {
    const float d = (v - kHorizon) / (1.0f - kHorizon);  // 0 at the horizon
    Rgb c = Mix(Rgb{0.30f, 0.50f, 0.66f}, Rgb{0.04f, 0.32f, 0.40f}, Smooth(0.0f, 0.6f, d));
    // Swells: stretched noise, finer towards the horizon.
    const float k = 1.0f / (0.02f + d);
    const float swell = Fbm(u * 14.0f * aspect * (0.3f + d), v * 36.0f * k, 125, 4);
    c = Mix(c, Rgb{0.55f, 0.72f, 0.80f}, 0.35f * Smooth(0.55f, 0.8f, swell));
    // Whitecaps, and glitter under the sun high on the right.
    const float cap = Smooth(0.80f, 0.92f, Fbm(u * 30.0f * aspect * (0.3f + d), v * 60.0f * k, 126, 3));
    c = Mix(c, Rgb{0.92f, 0.95f, 0.96f}, 0.5f * cap * Smooth(0.1f, 0.5f, d));
    const float glint = Smooth(0.7f, 0.95f, Noise(u * 900.0f, v * 900.0f * k * 0.1f, 127)) * Glow(std::fabs(u - 0.78f), 0.06f);
    return Add(c, Scale(Rgb{1.0f, 0.95f, 0.85f}, 0.6f * glint));
  }

  Rgb Shade(float u, float v) const {
    Rgb c = v < kHorizon ? Sky(u, v) : Sea(u, v);
    // Far point on the right, hazy blue.
    c = Mix(c, Rgb{0.50f, 0.60f, 0.70f}, Below(v, FarPoint(u), pixel) * (v < kHorizon + 0.002f ? 1.0f : 0.0f));
    // Beach: wet sand first, then dry sand, with a line of foam where the water runs out.
    const float shore = Shoreline(u);
    const float lace = Fbm(u * 60.0f, v * 40.0f, 128, 4);
    const float foam = Smooth(0.012f, 0.0f, std::fabs(v - shore + 0.004f - 0.006f * (lace - 0.5f))) * (0.35f + 0.65f * lace);
    const float sand = Below(v, shore, pixel);
    const Rgb wet{0.50f, 0.44f, 0.34f}, dry{0.86f, 0.78f, 0.60f};
    Rgb beach = Mix(wet, dry, Smooth(shore, shore + 0.06f, v));
    beach = Mix(beach, Scale(beach, 0.85f), Fbm(u * 300.0f, v * 150.0f, 129, 2));
    c = Mix(c, beach, sand);
    c = Mix(c, Rgb{0.97f, 0.98f, 0.98f}, 0.8f * foam);
    // Cliffs: sunlit ochre faces, dark clefts, green tops.
    const float edge = Headland(u);
    // The seaward face, leaning back towards the top, with a scree slope at its foot.
    const float face = 0.25f + 0.04f * Smooth(edge, shore, v) + 0.04f * Smooth(shore - 0.08f, shore, v) +
                       0.02f * (Fbm(v * 30.0f, 0.5f, 132, 4) - 0.5f);
    const float cliff = Below(v, edge, pixel) * Smooth(face + 0.5f * pixel / aspect, face - 0.5f * pixel / aspect, u) *
                        Smooth(shore + 0.03f, shore - 0.01f, v);
    if (cliff > 0) {
      const float strata = Fbm(u * 14.0f, v * 90.0f, 130, 4);
      const float cleft = Smooth(0.62f, 0.78f, Fbm(u * 140.0f, v * 12.0f, 131, 3));
      Rgb rock = Mix(Rgb{0.62f, 0.48f, 0.33f}, Rgb{0.80f, 0.66f, 0.48f}, strata);
      rock = Mix(rock, Rgb{0.30f, 0.24f, 0.20f}, 0.45f * cleft);
      // The face towards the sea lies in shade.
      rock = Scale(rock, 1.0f - 0.35f * Smooth(face - 0.04f, face, u));
      rock = Mix(rock, Rgb{0.28f, 0.42f, 0.18f}, Smooth(edge + 0.025f, edge + 0.005f, v));
      c = Mix(c, rock, cliff);
    }
    return c;
  }
};

Canvas DrawCoast(unsigned w, unsigned h) {
  Canvas c(w, h);
  const CoastScene scene{static_cast<float>(w) / h, 1.0f / h};
  c.Fill([&](float u, float v, uint32_t, uint32_t) { return scene.Shade(u, v); });
  return c;
}

// ---- starry night (portrait: wide borders on a wide screen) ------------------------------

struct NightScene {
  float aspect, pixel;
  uint32_t width, height;

  // Stars on a grid of cells, each with at most one star at a random spot.
  float Stars(uint32_t x, uint32_t y) const {
    constexpr int kCell = 9;
    const int cx = static_cast<int>(x) / kCell, cy = static_cast<int>(y) / kCell;
    float light = 0;
    for (int j = cy - 1; j <= cy + 1; ++j) {
      for (int i = cx - 1; i <= cx + 1; ++i) {
        if (CellRandom(i, j, 141) > 0.28f) continue;
        const float sx = (i + CellRandom(i, j, 142)) * kCell, sy = (j + CellRandom(i, j, 143)) * kCell;
        const float b = std::pow(CellRandom(i, j, 144), 6.0f);
        const float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
        const float r = 0.6f + 1.2f * b;
        light += (0.15f + 1.4f * b) * std::exp(-(dx * dx + dy * dy) / (r * r));
      }
    }
    return light;
  }

  Rgb Shade(float u, float v, uint32_t x, uint32_t y) const {
    Rgb c = Mix(Rgb{0.01f, 0.02f, 0.07f}, Rgb{0.06f, 0.10f, 0.22f}, Smooth(0.0f, 0.75f, v));
    // The galaxy: a soft band rising from lower left to upper right, with dark dust lanes.
    const float across = (u - 0.5f) * 0.8f + (v - 0.45f) * 0.55f;
    const float band = std::exp(-across * across / 0.012f);
    const float cloud = Fbm(u * 5.0f, v * 5.0f / aspect, 145, 6);
    const float dust = Smooth(0.48f, 0.68f, Fbm(u * 14.0f + 3.0f, v * 14.0f / aspect, 146, 6)) * std::exp(-across * across / 0.003f);
    const float grain = Fbm(u * 40.0f, v * 40.0f / aspect, 149, 4);
    c = Add(c, Scale(Mix(Rgb{0.35f, 0.32f, 0.45f}, Rgb{0.75f, 0.62f, 0.50f}, cloud),
                     band * (0.20f + 0.30f * cloud + 0.15f * grain) * (1.0f - 0.6f * dust)));
    const float twinkle = Stars(x, y) * (1.0f + 1.5f * band);
    c = Add(c, Scale(Rgb{0.90f, 0.92f, 1.0f}, twinkle));
    // A faint green airglow over the horizon.
    c = Add(c, Scale(Rgb{0.05f, 0.16f, 0.10f}, Smooth(0.45f, 0.68f, v) * Smooth(0.74f, 0.68f, v)));
    // Hills with a few pines on their crest.
    float hills = 0.70f - 0.05f * Fbm1(u * 2.5f, 147, 5) - 0.04f * Smooth(0.5f, 1.0f, u);
    const float cell = 0.018f;
    const int k = static_cast<int>(std::floor(u / cell));
    float trees = 0;
    for (int i = k - 1; i <= k + 1; ++i) {
      if (CellRandom(i, 0, 148) < 0.55f) continue;
      const float centre = (i + CellRandom(i, 1, 148)) * cell;
      const float base = 0.70f - 0.05f * Fbm1(centre * 2.5f, 147, 5) - 0.04f * Smooth(0.5f, 1.0f, centre);
      const float treeH = 0.03f + 0.05f * CellRandom(i, 2, 148);
      if (v < base - treeH || v > base + 0.01f) continue;
      const float half = (v - (base - treeH)) / treeH * 0.012f + 0.0008f;
      // Ragged boughs: the outline frays a little from row to row.
      const float fray = 0.75f + 0.25f * Noise(v * 900.0f, static_cast<float>(i), 150);
      trees = std::max(trees, Smooth(half * fray + pixel, half * fray - pixel, std::fabs(u - centre) * aspect));
    }
    const float land = std::max(Below(v, hills, pixel), trees);
    return Mix(c, Rgb{0.01f, 0.015f, 0.03f}, land);
  }
};

Canvas DrawNight(unsigned w, unsigned h) {
  Canvas c(w, h);
  const NightScene scene{static_cast<float>(w) / h, 1.0f / h, w, h};
  c.Fill([&](float u, float v, uint32_t x, uint32_t y) { return scene.Shade(u, v, x, y); });
  return c;
}

// ---- campfire by a lake at nightfall (16:9), with masks for its area effects -------------

struct CampfireScene {
  static constexpr float kLakeTop = 0.47f;
  static constexpr float kFireU = 0.74f, kFireV = 0.83f;  // foot of the flames
  static constexpr float kMoonU = 0.24f, kMoonV = 0.16f;
  float aspect, pixel;

  static float Shore(float u) { return 0.69f + 0.05f * Smooth(0.35f, 0.95f, u) + 0.02f * Fbm1(u * 5.0f, 161, 4); }
  static float Treeline(float u) {
    const float cell = 0.008f;
    const int k = static_cast<int>(std::floor(u / cell));
    float top = kLakeTop - 0.02f - 0.02f * Fbm1(u * 4.0f, 162, 3);
    for (int i = k - 2; i <= k + 2; ++i) {
      const float centre = (i + CellRandom(i, 0, 163)) * cell;
      const float h = 0.03f + 0.05f * CellRandom(i, 1, 163);
      const float half = 0.45f * cell * (1.0f + CellRandom(i, 2, 163));
      const float d = std::fabs(u - centre) / half;
      if (d < 1) top = std::min(top, kLakeTop - 0.02f - h * (1 - d));
    }
    return top;
  }
  // The cabin on the left shore: body, gable roof and two windows (u, v boxes).
  static bool InBox(float u, float v, float u0, float u1, float v0, float v1) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }
  static float Window(float u, float v) {
    const float a = InBox(u, v, 0.090f, 0.118f, 0.590f, 0.628f) ? 1.0f : 0.0f;
    const float b = InBox(u, v, 0.158f, 0.186f, 0.590f, 0.628f) ? 1.0f : 0.0f;
    return std::max(a, b);
  }
  // The cabin with a margin, kept out of the water masks so that ripples do not fray it.
  static float NearCabin(float u, float v) { return Smooth(0.23f, 0.215f, u) * Smooth(0.05f, 0.065f, u) * Smooth(0.48f, 0.495f, v); }
  static float Cabin(float u, float v) {
    if (InBox(u, v, 0.070f, 0.210f, 0.560f, 0.690f)) return 1.0f;
    const float roofBase = 0.565f, peak = 0.495f, centre = 0.140f, half = 0.085f;
    if (v < roofBase && v > peak) {
      const float w = half * (v - peak) / (roofBase - peak);
      if (std::fabs(u - centre) < w) return 1.0f;
    }
    return 0.0f;
  }
  // The flames' outline: a teardrop above the fire, 1 inside.
  float Flame(float u, float v) const {
    const float h = 0.16f, w = 0.036f;
    const float t = (kFireV - v) / h;  // 0 at the foot, 1 at the tip
    if (t < -0.05f || t > 1.0f) return 0.0f;
    const float width = w * std::sqrt(Clamp01(1.0f - t)) * Smooth(-0.05f, 0.15f, t);
    return Smooth(width, width * 0.6f, std::fabs(u - kFireU) * aspect / 1.78f);
  }

  Rgb Sky(float u, float v) const {
    Rgb s = Mix(Rgb{0.02f, 0.03f, 0.10f}, Rgb{0.16f, 0.20f, 0.38f}, Smooth(0.0f, kLakeTop, v));
    const float dx = (u - kMoonU) * aspect, dy = v - kMoonV;
    const float d = std::sqrt(dx * dx + dy * dy);
    s = Add(s, Scale(Rgb{0.45f, 0.50f, 0.60f}, 0.5f * Glow(d, 0.08f)));
    s = Mix(s, Rgb{0.95f, 0.94f, 0.86f}, Smooth(0.034f, 0.030f, d));
    const int cx = static_cast<int>(u * 420), cy = static_cast<int>(v * 240);
    if (CellRandom(cx, cy, 164) > 0.985f) s = Add(s, Scale(Rgb{0.8f, 0.8f, 0.9f}, 0.6f * CellRandom(cx, cy, 165) * Smooth(0.45f, 0.1f, v)));
    return s;
  }

  Rgb Above(float u, float v) const {
    Rgb c = Sky(u, v);
    return Mix(c, Rgb{0.02f, 0.03f, 0.05f}, Below(v, Treeline(u), pixel));
  }

  Rgb Shade(float u, float v) const {
    Rgb c;
    const float shore = Shore(u);
    if (v < kLakeTop) {
      c = Above(u, v);
    } else {
      // The lake mirrors the sky and the trees; the moon draws a path on it.
      const float depth = v - kLakeTop;
      const float ripple = Fbm(u * 30.0f, depth * 300.0f / (0.2f + depth * 5.0f), 166, 3) - 0.5f;
      c = Scale(Above(u + ripple * 0.003f, kLakeTop - depth * (1.0f + 0.2f * ripple)), 0.75f);
      const float path = Smooth(0.03f + depth * 0.2f, 0.0f, std::fabs(u - kMoonU) * aspect);
      c = Add(c, Scale(Rgb{0.7f, 0.72f, 0.7f}, path * Smooth(0.6f, 0.85f, Noise(u * 500.0f, depth * 900.0f / (0.05f + depth * 2.0f), 167))));
      // Fire light on the water near the shore.
      c = Add(c, Scale(Rgb{0.6f, 0.28f, 0.08f}, 0.5f * Glow(std::fabs(u - kFireU) * aspect, 0.05f) * Smooth(0.55f, shore, v)));
    }
    // The near shore, warmed by the fire.
    const float ground = Below(v, shore, pixel);
    if (ground > 0) {
      const float dx = (u - kFireU) * aspect, dy = (v - kFireV) * 2.2f;
      const float warm = Glow(std::sqrt(dx * dx + dy * dy), 0.10f);
      Rgb earth = Mix(Rgb{0.04f, 0.04f, 0.05f}, Rgb{0.08f, 0.07f, 0.06f}, Fbm(u * 80.0f, v * 120.0f, 168, 3));
      earth = Add(earth, Scale(Rgb{0.75f, 0.36f, 0.12f}, warm));
      c = Mix(c, earth, ground);
    }
    // Cabin and its lit windows.
    if (Cabin(u, v) > 0) {
      c = Rgb{0.05f, 0.04f, 0.04f};
      if (Window(u, v) > 0) c = Mix(Rgb{1.0f, 0.72f, 0.35f}, Rgb{0.85f, 0.50f, 0.20f}, Smooth(0.59f, 0.63f, v));
    }
    // Stones around the fire, and the logs.
    for (int i = 0; i < 9; ++i) {
      const float a = i / 9.0f * 6.2832f;
      const float su = kFireU + 0.055f * std::cos(a) / aspect * 1.78f, sv = kFireV + 0.018f * std::sin(a) + 0.008f;
      const float d = std::sqrt((u - su) * (u - su) * aspect * aspect / 3.2f + (v - sv) * (v - sv) * 4.0f);
      const float stone = Smooth(0.018f, 0.014f, d);
      if (stone > 0) c = Mix(c, Mix(Rgb{0.25f, 0.22f, 0.20f}, Rgb{0.70f, 0.42f, 0.22f}, Smooth(0.7f, -0.7f, std::sin(a))), stone);
    }
    for (int i = 0; i < 2; ++i) {
      const float slope = i == 0 ? 0.18f : -0.18f;
      const float lv = kFireV + 0.004f + slope * (u - kFireU);
      const float cover = Smooth(0.007f, 0.004f, std::fabs(v - lv)) * Smooth(0.05f, 0.045f, std::fabs(u - kFireU));
      c = Mix(c, Rgb{0.22f, 0.12f, 0.06f}, cover);
    }
    // Painted flames; the fire effect animates over them.
    const float flame = Flame(u, v);
    if (flame > 0) {
      const float t = Clamp01((kFireV - v) / 0.16f);
      c = Mix(c, Mix(Rgb{1.0f, 0.85f, 0.45f}, Rgb{0.9f, 0.25f, 0.05f}, t), flame * (1.0f - 0.6f * t));
    }
    return c;
  }

  // Masks: white where an effect plays.
  float WaterMask(float u, float v) const { return Smooth(kLakeTop, kLakeTop + 0.01f, v) * Smooth(0.62f, 0.60f, v) * (1.0f - NearCabin(u, v)); }
  float WavesMask(float u, float v) const {
    const float shore = Shore(u);
    // Kept clear of the flames, which rise over the water behind them.
    const float flames = Smooth(0.05f, 0.035f, std::fabs(u - kFireU)) * Smooth(kFireV - 0.20f, kFireV - 0.17f, v);
    return Smooth(0.59f, 0.62f, v) * Smooth(shore - 0.002f, shore - 0.012f, v) * (1.0f - NearCabin(u, v)) * (1.0f - flames);
  }
  float FireMask(float u, float v) const {
    const float wider = Flame(u, v + 0.01f);
    return std::max(wider, Flame(u, v));
  }
  float LightMask(float u, float v) const {
    const float window = Window(u, v);
    const float dx = (u - kFireU) * aspect, dy = (v - kFireV) * 2.2f;
    const float glow = Glow(std::sqrt(dx * dx + dy * dy), 0.07f) * Below(v, Shore(u), pixel);
    return std::max(window, glow);
  }
};

Canvas DrawCampfire(unsigned w, unsigned h) {
  Canvas c(w, h);
  const CampfireScene scene{static_cast<float>(w) / h, 1.0f / h};
  c.Fill([&](float u, float v, uint32_t, uint32_t) { return scene.Shade(u, v); });
  return c;
}

// A mask of the campfire scene at 512 x 512 (the size of a paint surface), grey in colour
// and opaque; the effects read red × alpha.
Canvas DrawCampfireMask(float (CampfireScene::*mask)(float, float) const) {
  Canvas c(512, 512);
  const CampfireScene scene{1920.0f / 1080.0f, 1.0f / 512.0f};
  c.Fill([&](float u, float v, uint32_t, uint32_t) {
    const float m = Clamp01((scene.*mask)(u, v));
    return Rgb{m, m, m};
  });
  return c;
}

using Painter = Canvas (*)(unsigned, unsigned);

struct Entry {
  PictureInfo info;
  Painter paint;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> kEntries = {
      {{"lake_dusk.jpg", 1920, 1080}, DrawLake},
      {{"alpine_day.jpg", 2304, 1296}, DrawMountains},
      {{"forest_mist.jpg", 1600, 1200}, DrawForest},
      {{"coast_panorama.jpg", 2560, 1080}, DrawCoast},
      {{"night_sky.jpg", 1440, 1920}, DrawNight},
      {{"campfire.jpg", 1920, 1080}, DrawCampfire},
  };
  return kEntries;
}

}  // namespace

const std::vector<PictureInfo>& DemoPictures() {
  static const std::vector<PictureInfo> kInfos = [] {
    std::vector<PictureInfo> out;
    for (const Entry& e : Entries()) out.push_back(e.info);
    return out;
  }();
  return kInfos;
}

bool WritePictures(const std::string& folder) {
  for (const Entry& e : Entries()) {
    const Canvas canvas = e.paint(e.info.width, e.info.height);
    if (!canvas.SaveJpeg(folder + "/" + e.info.file, kJpegQuality)) return false;
  }
  const struct {
    const char* file;
    float (CampfireScene::*mask)(float, float) const;
  } masks[] = {{"campfire_water_mask.png", &CampfireScene::WaterMask},
               {"campfire_waves_mask.png", &CampfireScene::WavesMask},
               {"campfire_fire_mask.png", &CampfireScene::FireMask},
               {"campfire_light_mask.png", &CampfireScene::LightMask}};
  for (const auto& m : masks) {
    if (!DrawCampfireMask(m.mask).SavePng(folder + "/" + m.file)) return false;
  }
  return true;
}

bool WritePreviews(const std::string& folder) {
  for (const Entry& e : Entries()) {
    const std::string name = e.info.file;
    const Canvas canvas = e.paint(e.info.width, e.info.height);
    if (!canvas.Reduced(2).SavePng(folder + "/" + name.substr(0, name.rfind('.')) + "_preview.png")) return false;
  }
  return true;
}

}  // namespace demogen
