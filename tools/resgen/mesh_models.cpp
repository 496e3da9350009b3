#include "mesh_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace resgen {
namespace {

constexpr float kPi = 3.14159265358979f;

struct V {
  float x, y, z, u, v;
};
struct Tri {
  int a, b, c;
};

// A text X file with one mesh: positions, triangles and texture coordinates.
std::string WriteX(const char* name, const std::vector<V>& verts, const std::vector<Tri>& tris) {
  std::string s = "xof 0302txt 0032\n// drawn by gw_resgen\nMesh ";
  s += name;
  s += " {\n " + std::to_string(verts.size()) + ";\n";
  char buf[128];
  for (size_t i = 0; i < verts.size(); ++i) {
    std::snprintf(buf, sizeof buf, " %.4f;%.4f;%.4f;%s\n", verts[i].x, verts[i].y, verts[i].z,
                  i + 1 == verts.size() ? ";" : ",");
    s += buf;
  }
  s += " " + std::to_string(tris.size()) + ";\n";
  for (size_t i = 0; i < tris.size(); ++i) {
    std::snprintf(buf, sizeof buf, " 3;%d,%d,%d;%s\n", tris[i].a, tris[i].b, tris[i].c,
                  i + 1 == tris.size() ? ";" : ",");
    s += buf;
  }
  s += " MeshTextureCoords {\n  " + std::to_string(verts.size()) + ";\n";
  for (size_t i = 0; i < verts.size(); ++i) {
    std::snprintf(buf, sizeof buf, "  %.5f;%.5f;%s\n", verts[i].u, verts[i].v, i + 1 == verts.size() ? ";" : ",");
    s += buf;
  }
  s += " }\n}\n";
  return s;
}

// A (nx + 1) x (nz + 1) grid; `at` gives the vertex of grid point (i, j).
template <class At>
void Grid(int nx, int nz, At at, std::vector<V>& verts, std::vector<Tri>& tris) {
  const int base = static_cast<int>(verts.size());
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) verts.push_back(at(static_cast<float>(i) / nx, static_cast<float>(j) / nz));
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = base + j * (nx + 1) + i, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      tris.push_back({a, b, c});
      tris.push_back({a, c, d});
    }
}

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
float Noise(float x, float y, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto l = [&](int a, int b) { return (Hash(a, b, seed) & 0xFFFF) / 65535.0f; };
  const float top = l(x0, y0) + (l(x0 + 1, y0) - l(x0, y0)) * sx;
  const float bottom = l(x0, y0 + 1) + (l(x0 + 1, y0 + 1) - l(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

struct Picture {
  gw::image::MipLevel level;
  Picture(uint32_t w, uint32_t h) {
    level.width = w;
    level.height = h;
    level.pixels.assign(size_t{w} * h * 4, 0);
  }
  void Put(uint32_t x, uint32_t y, Rgb c, float a) {
    uint8_t* p = &level.pixels[(size_t{y} * level.width + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
    p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
    p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
    p[3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
  }
  // Calls `shade(u, v, &colour) -> alpha` for every texel centre.
  template <class Shade>
  void Fill(Shade shade) {
    for (uint32_t y = 0; y < level.height; ++y)
      for (uint32_t x = 0; x < level.width; ++x) {
        Rgb c{0, 0, 0};
        const float a = shade((x + 0.5f) / level.width, (y + 0.5f) / level.height, &c);
        Put(x, y, c, a);
      }
  }
};

// Distance measure of (px, py) in an ellipse at (cx, cy) turned by `angle`: 1 on its edge.
float Ellipse(float px, float py, float cx, float cy, float angle, float a, float b) {
  const float dx = px - cx, dy = py - cy;
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = dx * c + dy * s, y = -dx * s + dy * c;
  return std::sqrt((x / a) * (x / a) + (y / b) * (y / b));
}

}  // namespace

std::string ButterflyBodyX() {
  // Radius along the body: head (z 30 … 40), thorax (10 … 28), abdomen tapering to the tail.
  auto radius = [](float z) {
    if (z > 29) return 6.0f * std::sqrt(Clamp01(1 - ((z - 34) / 6) * ((z - 34) / 6)) + 0.0f) + 0.01f;
    if (z > 9) return 7.5f * std::sqrt(Clamp01(1 - ((z - 19) / 10.5f) * ((z - 19) / 10.5f))) + 1.5f;
    const float t = (9 - z) / 49;  // 0 at the thorax, 1 at the tail
    return 5.5f * std::sqrt(Clamp01(1 - t * t)) * (1 - 0.35f * t) + 0.01f;
  };
  std::vector<V> verts;
  std::vector<Tri> tris;
  const int rings = 40, segments = 14;
  // Triangles are wound so that the side facing the viewer is the one drawn: cross(b - a,
  // c - a) points inwards (the picture's y axis grows downwards).
  Grid(rings, segments,
       [&](float s, float t) {
         const float z = -40 + 80 * s;
         const float phi = 2 * kPi * t;
         const float r = radius(z);
         return V{r * std::cos(phi), r * std::sin(phi), z, t, 1 - s};
       },
       verts, tris);
  return WriteX("ButterflyBody", verts, tris);
}

std::string ButterflyWingX() {
  std::vector<V> verts;
  std::vector<Tri> tris;
  // The span leaves the hinge (the z axis) at 45 degrees between +x and up (-y), so that
  // the beat of -55 ... 55 degrees about z swings the wing from above the back to a little
  // below level. A slight camber along the wing's normal (-1, -1, 0) / sqrt 2.
  const float c = std::sqrt(0.5f);
  Grid(6, 6,
       [c](float s, float t) {
         const float span = 140 * s, z = 70 - 140 * t;
         const float bulge = 4 * std::sin(kPi * s) * (1 - s * 0.5f);
         return V{span * c - bulge * c, -span * c - bulge * c, z, s, t};
       },
       verts, tris);
  return WriteX("ButterflyWing", verts, tris);
}

std::string ClockPlateX() {
  std::vector<V> verts;
  std::vector<Tri> tris;
  Grid(1, 1, [](float s, float t) { return V{-50 + 100 * s, 0, 50 - 100 * t, s, t}; }, verts, tris);
  return WriteX("ClockPlate", verts, tris);
}

std::string LeafX() {
  std::vector<V> verts;
  std::vector<Tri> tris;
  Grid(10, 6,
       [](float s, float t) {
         const float x = -50 + 100 * s, z = -25 + 50 * t;
         const float y = 7 * ((z / 25) * (z / 25)) + 4 * ((x / 50) * (x / 50));
         return V{x, y, z, s, t};
       },
       verts, tris);
  return WriteX("Leaf", verts, tris);
}

gw::image::MipLevel WingPicture(int kind) {
  Picture p(256, 256);
  p.Fill([kind](float u, float v, Rgb* out) {
    // Hinge at (0, 0.5); forewing reaching forward and out, hindwing backward.
    const float fore = Ellipse(u, v, 0.47f, 0.34f, -0.5f, 0.52f, 0.27f);
    const float hind = Ellipse(u, v, 0.33f, 0.70f, 0.65f, 0.36f, 0.26f);
    const float d = std::min(fore, hind);
    const float alpha = Smooth(1.0f, 0.96f, d);
    if (alpha <= 0) return 0.0f;
    const float r = std::sqrt(u * u + (v - 0.5f) * (v - 0.5f));
    const float theta = std::atan2(v - 0.5f, u);
    const float grain = Noise(u * 40, v * 40, 11 + kind) * 0.08f;
    Rgb c;
    const Rgb black{0.05f, 0.04f, 0.04f};
    const float border = Smooth(0.80f, 0.86f, d);
    const float veins = Smooth(0.06f, 0.0f, std::fabs(std::sin(theta * 9.0f + r * 2.0f))) * Smooth(0.05f, 0.2f, r);
    if (kind == 0) {
      c = Mix(Rgb{0.98f, 0.55f, 0.10f}, Rgb{0.85f, 0.35f, 0.05f}, r);
      c = Mix(c, black, std::max(veins * 0.9f, border));
      const float dots = Smooth(0.35f, 0.2f, std::fabs(std::sin(theta * 22))) * Smooth(0.86f, 0.9f, d) *
                         Smooth(0.97f, 0.93f, d);
      c = Mix(c, Rgb{0.97f, 0.95f, 0.9f}, dots);
    } else if (kind == 1) {
      c = Mix(Rgb{0.25f, 0.65f, 1.0f}, Rgb{0.05f, 0.25f, 0.75f}, Clamp01(r * 1.1f));
      c = Mix(c, black, std::max(veins * 0.35f, Smooth(0.78f, 0.88f, d)));
    } else {
      c = Mix(Rgb{1.0f, 0.9f, 0.35f}, Rgb{0.95f, 0.78f, 0.2f}, r);
      const float stripes = Smooth(0.25f, 0.1f, std::fabs(std::sin(u * 16 + v * 3)));
      c = Mix(c, black, std::max({stripes * Smooth(0.1f, 0.25f, u), border, veins * 0.6f}));
      const float spot = Smooth(0.06f, 0.03f, std::hypot(u - 0.42f, v - 0.86f));
      c = Mix(c, Rgb{0.9f, 0.35f, 0.1f}, spot);
    }
    // Light from above: the wing's base darker, a soft sheen across the middle.
    const float light = 0.8f + 0.25f * Smooth(0.0f, 0.4f, r) + grain - 0.1f * Smooth(0.6f, 1.0f, d);
    *out = Scale(c, light);
    return alpha;
  });
  return p.level;
}

gw::image::MipLevel BodyPicture() {
  Picture p(128, 128);
  p.Fill([](float u, float v, Rgb* out) {
    // u around the body (0.75 faces up), v from head to tail.
    const float up = 0.5f + 0.5f * std::cos((u - 0.75f) * 2 * kPi);
    const float hair = Noise(u * 60, v * 24, 5) * 0.25f;
    const float rings = v > 0.55f ? 0.85f + 0.15f * std::cos(v * 70) : 1.0f;
    Rgb c = Mix(Rgb{0.10f, 0.07f, 0.05f}, Rgb{0.42f, 0.33f, 0.22f}, up * 0.8f + hair);
    *out = Scale(c, rings);
    return 1.0f;
  });
  return p.level;
}

gw::image::MipLevel ClockFacePicture() {
  Picture p(512, 512);
  p.Fill([](float u, float v, Rgb* out) {
    const float x = u - 0.5f, y = v - 0.5f;
    const float r = std::sqrt(x * x + y * y);
    const float alpha = Smooth(0.497f, 0.49f, r);
    if (alpha <= 0) return 0.0f;
    // Brass rim lit from the top left.
    const float lit = 0.5f + 0.5f * (-x - y) / std::max(r, 1e-4f) * 0.7f;
    const Rgb brass = Scale(Rgb{0.85f, 0.66f, 0.3f}, 0.6f + 0.6f * lit);
    Rgb c = Mix(Rgb{0.97f, 0.94f, 0.86f}, Rgb{0.86f, 0.82f, 0.72f}, Smooth(0.1f, 0.45f, r));
    // Ticks: 60 minutes, 12 hours.
    const float a = std::atan2(x, -y);  // 0 at 12 o'clock, clockwise
    const float minute = std::fabs(std::remainder(a, 2 * kPi / 60)) * r;
    const float hour = std::fabs(std::remainder(a, 2 * kPi / 12)) * r;
    const Rgb ink{0.1f, 0.09f, 0.08f};
    if (r > 0.40f && r < 0.43f) c = Mix(c, ink, Smooth(0.004f, 0.002f, minute));
    if (r > 0.34f && r < 0.43f) c = Mix(c, ink, Smooth(0.011f, 0.008f, hour));
    // Inner ring and the rim.
    c = Mix(c, ink, Smooth(0.003f, 0.0f, std::fabs(r - 0.44f)));
    c = Mix(c, brass, Smooth(0.455f, 0.46f, r));
    // Centre boss.
    c = Mix(c, Scale(brass, 0.8f), Smooth(0.03f, 0.025f, r));
    *out = c;
    return alpha;
  });
  return p.level;
}

gw::image::MipLevel ClockHandPicture() {
  Picture p(64, 256);
  p.Fill([](float u, float v, Rgb* out) {
    // v: tip (0) … tail (1); u across. Solid dark blued steel with a light edge.
    const float across = std::fabs(u - 0.5f) * 2;
    const float edge = Smooth(1.0f, 0.9f, across);
    const float ends = Smooth(0.0f, 0.04f, v) * Smooth(1.0f, 0.95f, v);
    *out = Mix(Rgb{0.05f, 0.06f, 0.12f}, Rgb{0.3f, 0.32f, 0.45f}, Smooth(0.2f, 0.0f, std::fabs(u - 0.35f)));
    return edge * ends;
  });
  return p.level;
}

gw::image::MipLevel LeafPicture(int kind) {
  Picture p(256, 128);
  p.Fill([kind](float u, float v, Rgb* out) {
    // u along the leaf (stem at 0), v across (midrib at 0.5).
    const float half = 0.48f * std::pow(std::max(std::sin(kPi * Clamp01((u - 0.05f) / 0.95f)), 0.0f), 0.75f) *
                       (1 - 0.25f * u);
    const float across = std::fabs(v - 0.5f);
    float alpha = Smooth(half, half - 0.015f, across);
    const float stem = u < 0.08f ? Smooth(0.02f, 0.012f, across) : 0.0f;
    alpha = std::max(alpha, stem);
    if (alpha <= 0) return 0.0f;
    const float n = Noise(u * 12, v * 8, 31 + kind);
    Rgb c = kind == 0 ? Mix(Rgb{0.20f, 0.48f, 0.12f}, Rgb{0.40f, 0.62f, 0.18f}, n)
                      : Mix(Mix(Rgb{0.85f, 0.30f, 0.06f}, Rgb{0.95f, 0.68f, 0.12f}, n), Rgb{0.6f, 0.12f, 0.05f},
                            Smooth(0.3f, 0.9f, Noise(u * 5, v * 5, 77)));
    const Rgb vein = Scale(c, 1.35f);
    const float mid = Smooth(0.012f, 0.004f, across);
    const float side = Smooth(0.05f, 0.0f, std::fabs(std::remainder(u * 1.0f - across * 0.9f, 0.11f))) *
                       Smooth(0.0f, 0.05f, across);
    c = Mix(c, vein, std::max(mid, side * 0.6f));
    // Lit from above: lighter along the midrib, darker towards the curled edges.
    const float light = 1.05f - 0.35f * Clamp01(across / std::max(half, 0.01f));
    *out = Scale(c, light);
    return alpha;
  });
  return p.level;
}

}  // namespace resgen
