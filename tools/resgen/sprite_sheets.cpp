/*
 * Draws animated sprites procedurally. A dark bird and an orange fish each become an eight-frame
 * horizontal sheet, while a gull and a flame become lists of separate frames. Each creature frame
 * is built as a list of Shape values in painter's order, with the far wing first and the eye or
 * near wing last. That list goes to Rasterise, which supersamples and composites it into the
 * frame's column of the target image. Wing supplies the outline for both birds. The flame is
 * computed per pixel without shapes. EncodeSequence serialises a frame list with a per-frame
 * duration and PNG payloads.
 */
#include "sprite_sheets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "doc/resource_link.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "platform/image/encode.h"

namespace resgen {
namespace {

// Phases are taken as kTau * k / frames, so a frame index equal to `frames` would match frame 0
// and the animations loop without a seam.
constexpr float kTau = 6.2831853f;

struct Rgb {
  float r, g, b;
};
// t is not clamped here, so callers clamp it when it can leave 0..1.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Point {
  float x, y;
};

// Even-odd rule: toggles once for each edge that a horizontal ray running right from (x, y)
// crosses. j trails i, so the closing edge from the last point to the first is also tested. The
// straddle test skips horizontal edges, so the division never divides by zero.
bool InPolygon(const std::vector<Point>& poly, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[i], b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Rotates the offset by -turn into the ellipse's own axes, then scales by the radii. For example,
// with centre (88, 58), rx 31 and turn 0, the point (119, 58) gives u = 1, v = 0 and counts as
// inside.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry, float turn) {
  const float c = std::cos(turn), s = std::sin(turn);
  const float dx = x - cx, dy = y - cy;
  const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
  return u * u + v * v <= 1;
}

// A shape in painter's order: whether it covers a point and its colour and opacity there.
struct Shape {
  std::function<bool(float, float)> covers;
  std::function<Rgb(float, float)> colour;
  // 1 hides whatever lies below; 0.8 lets 20% of it through.
  float opacity = 1;
};

// Draws `shapes` into the frame at (x0, 0) of `level`, 4 x 4 samples a pixel, composited
// over transparency (colour stored unpremultiplied).
void Rasterise(gw::image::MipLevel& level, uint32_t x0, uint32_t w, uint32_t h, const std::vector<Shape>& shapes) {
  for (uint32_t py = 0; py < h; ++py)
    for (uint32_t px = 0; px < w; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // The sample offsets within a pixel are 0.125, 0.375, 0.625 and 0.875 on each axis.
          const float x = px + (sx + 0.5f) / 4, y = py + (sy + 0.5f) / 4;
          float cr = 0, cg = 0, cb = 0, ca = 0;  // premultiplied, over
          for (const Shape& s : shapes) {
            // Applies the over operator per sample, so a later shape with opacity k keeps only (1
            // - k) of what is below.
            if (!s.covers(x, y)) continue;
            const Rgb c = s.colour(x, y);
            const float k = s.opacity;
            cr = c.r * k + cr * (1 - k);
            cg = c.g * k + cg * (1 - k);
            cb = c.b * k + cb * (1 - k);
            ca = k + ca * (1 - k);
          }
          r += cr;
          g += cg;
          b += cb;
          a += ca;
        }
      // RGBA, 4 bytes a pixel; x0 selects the frame's column, so x0 + w must fit within
      // level.width.
      uint8_t* p = &level.pixels[(size_t{py} * level.width + x0 + px) * 4];
      const float alpha = a / 16;
      // Dividing the premultiplied sums by the summed alpha unpremultiplies. If 8 of the 16
      // samples are opaque white and 8 are empty, then r = 8 and a = 8, which gives colour 255 and
      // alpha lround(127.5) = 128. An empty pixel gets colour 0 and alpha 0.
      const float inv = a > 0 ? 1 / a : 0;
      p[0] = static_cast<uint8_t>(std::lround(Clamp01(r * inv) * 255));
      p[1] = static_cast<uint8_t>(std::lround(Clamp01(g * inv) * 255));
      p[2] = static_cast<uint8_t>(std::lround(Clamp01(b * inv) * 255));
      p[3] = static_cast<uint8_t>(std::lround(Clamp01(alpha) * 255));
    }
}

// Starts fully transparent black.
gw::image::MipLevel Blank(uint32_t w, uint32_t h) {
  gw::image::MipLevel level{w, h, {}};
  level.pixels.assign(size_t{w} * h * 4, 0);
  return level;
}

// One wing seen from the side and a little from below: the leading edge from the shoulder
// to the pointed tip, raised by the angle `lift` (radians, up positive) and swept back; the
// chord narrows towards the tip. Seen from below, a level wing still shows, slanting down.
std::vector<Point> Wing(Point shoulder, float lift, float length, float sweep) {
  // Upward slope of the leading edge per unit of length. With lift 0 it is -0.35, so a 48-long
  // wing ends 16.8 px below its shoulder. With lift 70° it is about 0.77.
  const float rise = 0.95f * std::sin(lift) - 0.35f * std::cos(lift);
  std::vector<Point> lead, trail;
  const int steps = 16;
  // Produces 17 points, so lead[16] is the tip; GullFrames reads wing[16] on that basis.
  for (int i = 0; i <= steps; ++i) {
    const float s = static_cast<float>(i) / steps;
    // The wrist lies forward of the line from shoulder to tip, more on the downstroke.
    const float wrist = 6 * std::sin(3.14159f * s);
    // The sweep grows with s squared. The wrist bulge is zero at both ends, so the tip sits sweep
    // * length behind the shoulder.
    const Point p{shoulder.x - sweep * s * s * length + wrist, shoulder.y - rise * s * length};
    // The chord is 25 at the shoulder and 2.5 at the tip.
    const float chord = 25 * (1 - 0.9f * std::pow(s, 1.4f));
    lead.push_back(p);
    trail.push_back({p.x - chord, p.y + 2.5f * (1 - s)});
  }
  // Leading edge outward followed by the trailing edge reversed gives one outline that does not
  // cross itself.
  std::vector<Point> poly(lead.begin(), lead.end());
  for (auto it = trail.rbegin(); it != trail.rend(); ++it) poly.push_back(*it);
  return poly;
}

}  // namespace

gw::image::MipLevel BirdSheet() {
  // The sheet is 1280 x 112, with frame k at x = 160k.
  const uint32_t fw = 160, fh = 112, frames = 8;
  gw::image::MipLevel sheet = Blank(fw * frames, fh);
  const Rgb dark{0.06f, 0.06f, 0.08f}, farWing{0.16f, 0.15f, 0.19f}, belly{0.22f, 0.19f, 0.18f};
  for (uint32_t k = 0; k < frames; ++k) {
    // The lift follows a cosine, +70 ... -50 degrees.
    const float beat = std::cos(kTau * (static_cast<float>(k) + 0.5f) / frames);
    const float lift = (10 + 60 * beat) * 3.14159f / 180;
    const float bob = -2.5f * beat;  // the body rises as the wings push down
    const float cy = 58 + bob;
    std::vector<Shape> shapes;
    const std::vector<Point> far = Wing({88, cy - 3}, lift, 48, 0.5f);
    // Sampling at (x - 6, y + 2) draws the far wing 6 px right of and 2 px above its outline.
    shapes.push_back({[far](float x, float y) { return InPolygon(far, x - 6, y + 2); },
                      [&](float, float) { return farWing; }});
    // Forked tail.
    const std::vector<Point> tail{{58, cy - 3}, {22, cy - 12}, {38, cy}, {20, cy + 11}, {58, cy + 5}};
    shapes.push_back({[tail](float x, float y) { return InPolygon(tail, x, y); }, [&](float, float) { return dark; }});
    // Body, darker above and a little lighter below.
    shapes.push_back({[cy](float x, float y) { return InEllipse(x, y, 88, cy, 31, 8.5f, -0.12f); },
                      [&, cy](float, float y) { return Mix(dark, belly, Clamp01((y - cy) / 10)); }});
    shapes.push_back({[cy](float x, float y) { return InEllipse(x, y, 117, cy - 6, 8.5f, 7.5f, 0); },
                      [&](float, float) { return dark; }});
    const std::vector<Point> beak{{123, cy - 9.5f}, {136, cy - 5.5f}, {123, cy - 2.5f}};
    shapes.push_back({[beak](float x, float y) { return InPolygon(beak, x, y); }, [&](float, float) { return dark; }});
    // Drawn last so it covers the body.
    const std::vector<Point> nearWing = Wing({94, cy - 3}, lift, 54, 0.45f);
    shapes.push_back({[nearWing](float x, float y) { return InPolygon(nearWing, x, y); },
                      [&](float, float) { return dark; }});
    Rasterise(sheet, k * fw, fw, fh, shapes);
  }
  return sheet;
}

gw::image::MipLevel FishSheet() {
  const uint32_t fw = 160, fh = 80, frames = 8;
  gw::image::MipLevel sheet = Blank(fw * frames, fh);
  const Rgb back{0.92f, 0.36f, 0.06f}, belly{1.0f, 0.84f, 0.55f}, fin{1.0f, 0.55f, 0.18f};
  for (uint32_t k = 0; k < frames; ++k) {
    // One full swish cycle across the 8 frames.
    const float swish = std::sin(kTau * k / frames);
    // The body bends more towards the tail; a point at x is shifted by bend(x).
    auto bend = [swish](float x) {
      // t is 0 at x ≥ 130 (the head end) and 1 at x ≤ 30. With swish 1, a point at x = 80 bends 7
      // × 0.25 = 1.75 px. Shapes sample at y - bend(x), which moves them down by bend(x).
      const float t = Clamp01((130 - x) / 100);
      return swish * 7 * t * t;
    };
    std::vector<Shape> shapes;
    // Tail fin, turned about its base and following the bend.
    const float turn = 0.45f * swish, c = std::cos(turn), s = std::sin(turn);
    // Rotates about the fin's bent base point, then maps back to the unbent frame around (36, 40).
    // This lets one polygon follow the body's shift and also swing by `turn`.
    auto tailSpace = [=](float x, float y) {
      const float dx = x - 36, dy = y - (40 + bend(36));
      return Point{36 + dx * c + dy * s, 40 - dx * s + dy * c};
    };
    const std::vector<Point> tail{{40, 40}, {8, 14}, {18, 40}, {8, 66}};
    shapes.push_back({[=](float x, float y) {
                        const Point q = tailSpace(x, y);
                        return InPolygon(tail, q.x, q.y);
                      },
                      [=](float x, float y) {
                        const Point q = tailSpace(x, y);  // streaks along the fin
                        // Mixes towards belly by up to 0.35, striped along q.y in fin space.
                        return Mix(fin, belly, 0.35f * (0.5f + 0.5f * std::sin(q.y * 1.3f)));
                      },
                      0.85f});
    const std::vector<Point> dorsal{{70, 26}, {90, 8}, {108, 24}};
    shapes.push_back({[=](float x, float y) { return InPolygon(dorsal, x, y - bend(x)); },
                      [&](float, float) { return fin; }, 0.8f});
    // Body: an ellipse with a narrowing towards the tail.
    const std::vector<Point> peduncle{{62, 27}, {34, 34}, {34, 46}, {62, 53}};
    // The union of the ellipse and the peduncle polygon forms one shape, so the narrowing blends
    // without a seam.
    shapes.push_back({[=](float x, float y) {
                        const float yy = y - bend(x);
                        return InEllipse(x, yy, 92, 40, 48, 19, 0) || InPolygon(peduncle, x, yy);
                      },
                      [=](float x, float y) {
                        const float yy = y - bend(x);
                        // The back colour shades into belly between yy 24 and 56; squaring keeps
                        // the back colour over more of the height.
                        const float t = Clamp01((yy - 24) / 32);
                        Rgb col = Mix(back, belly, t * t);
                        // Rows of scales catch the light.
                        const float scale = 0.5f + 0.5f * std::sin(x * 0.9f) * std::sin(yy * 0.9f);
                        col = Mix(col, Rgb{1, 0.95f, 0.8f}, 0.12f * scale);
                        // The gill line.
                        const float gx = 118 - 3 * std::fabs(yy - 40) / 10;
                        if (std::fabs(x - gx) < 1.0f && std::fabs(yy - 40) < 14) col = Mix(col, Rgb{0.6f, 0.2f, 0.05f}, 0.6f);
                        return col;
                      }});
    // A 1.5 rad phase offset makes the fin lag the swish.
    const float flap = 0.3f * std::sin(kTau * k / frames + 1.5f);
    const std::vector<Point> pectoral{{110, 48}, {96, 62 + 6 * flap}, {114, 55}};
    shapes.push_back({[=](float x, float y) { return InPolygon(pectoral, x, y - bend(x)); },
                      [&](float, float) { return fin; }, 0.8f});
    // Eye and pupil are not bent. Near x = 126 the bend is at most 7 × 0.04² ≈ 0.011 px.
    shapes.push_back({[](float x, float y) { return InEllipse(x, y, 126, 35, 4.5f, 4.5f, 0); },
                      [](float, float) { return Rgb{0.97f, 0.95f, 0.9f}; }});
    shapes.push_back({[](float x, float y) { return InEllipse(x, y, 127, 35, 2.4f, 2.6f, 0); },
                      [](float, float) { return Rgb{0.05f, 0.04f, 0.05f}; }});
    Rasterise(sheet, k * fw, fw, fh, shapes);
  }
  return sheet;
}

std::vector<gw::image::MipLevel> GullFrames() {
  const uint32_t fw = 160, fh = 112, frames = 8;
  std::vector<gw::image::MipLevel> out;
  const Rgb white{0.96f, 0.96f, 0.95f}, shade{0.78f, 0.79f, 0.82f}, mantle{0.62f, 0.65f, 0.70f};
  const Rgb farMantle{0.50f, 0.53f, 0.58f}, tip{0.08f, 0.08f, 0.09f}, beakYellow{0.98f, 0.80f, 0.18f};
  for (uint32_t k = 0; k < frames; ++k) {
    gw::image::MipLevel level = Blank(fw, fh);
    // A slower, shallower beat than the small bird's: +45 ... -30 degrees.
    const float beat = std::cos(kTau * (static_cast<float>(k) + 0.5f) / frames);
    const float lift = (8 + 38 * beat) * 3.14159f / 180;
    const float cy = 60 - 2.0f * beat;
    // Grey wings with black tips: the outer quarter of the way from the shoulder to the
    // wing's tip (the last point of its leading edge).
    auto wingColour = [&](Point shoulder, const std::vector<Point>& wing, Rgb grey) {
      const Point end = wing[16];
      const float reach = std::sqrt((end.x - shoulder.x) * (end.x - shoulder.x) + (end.y - shoulder.y) * (end.y - shoulder.y));
      return [=](float x, float y) {
        const float dx = x - shoulder.x, dy = y - shoulder.y;
        return std::sqrt(dx * dx + dy * dy) > 0.72f * reach ? tip : grey;
      };
    };
    std::vector<Shape> shapes;
    const Point farShoulder{91, cy - 6};
    const std::vector<Point> far = Wing(farShoulder, lift, 58, 0.35f);
    shapes.push_back({[far](float x, float y) { return InPolygon(far, x, y); },
                      wingColour(farShoulder, far, farMantle)});
    // A short square tail, white with a grey edge.
    const std::vector<Point> tail{{56, cy - 4}, {30, cy - 6}, {30, cy + 4}, {56, cy + 5}};
    shapes.push_back({[tail](float x, float y) { return InPolygon(tail, x, y); },
                      [=](float x, float) { return x < 34 ? shade : white; }});
    // Body: white, a little shaded underneath.
    shapes.push_back({[cy](float x, float y) { return InEllipse(x, y, 84, cy, 30, 9.5f, -0.06f); },
                      [=](float, float y) { return Mix(white, shade, Clamp01((y - cy) / 12)); }});
    shapes.push_back({[cy](float x, float y) { return InEllipse(x, y, 114, cy - 6, 9.0f, 8.0f, 0); },
                      [=](float, float) { return white; }});
    const std::vector<Point> beak{{121, cy - 8.5f}, {138, cy - 5.0f}, {135, cy - 3.0f}, {121, cy - 3.0f}};
    shapes.push_back({[beak](float x, float y) { return InPolygon(beak, x, y); }, [=](float, float) { return beakYellow; }});
    shapes.push_back({[cy](float x, float y) { return InEllipse(x, y, 117, cy - 8, 1.6f, 1.6f, 0); },
                      [=](float, float) { return tip; }});
    const Point nearShoulder{90, cy - 4};
    const std::vector<Point> nearWing = Wing(nearShoulder, lift, 64, 0.3f);
    shapes.push_back({[nearWing](float x, float y) { return InPolygon(nearWing, x, y); },
                      wingColour(nearShoulder, nearWing, mantle)});
    // x0 is 0 because each level holds a single frame.
    Rasterise(level, 0, fw, fh, shapes);
    out.push_back(std::move(level));
  }
  return out;
}

std::vector<gw::image::MipLevel> LanternFrames() {
  // Frames are 64 x 128 and are sampled once per pixel centre, without supersampling.
  const uint32_t w = 64, h = 128, frames = 24;
  std::vector<gw::image::MipLevel> out;
  for (uint32_t k = 0; k < frames; ++k) {
    gw::image::MipLevel level = Blank(w, h);
    const float a = kTau * k / frames;
    // Loops over the frames: sums of whole-cycle sines.
    const float sway = 2.5f * std::sin(a) + 1.2f * std::sin(3 * a + 1);
    // Height ranges over roughly 43 to 61 px.
    const float height = 52 + 6 * std::sin(2 * a + 0.5f) + 3 * std::sin(5 * a);
    const float baseY = 100;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const float fx = x + 0.5f, fy = y + 0.5f;
        // 0 at the base, 1 at the tip, negative below the base.
        const float rawUp = (baseY - fy) / height;
        const float up = Clamp01(rawUp);  // 0 at the base, 1 at the tip
        const float centre = 32 + sway * up * up;
        // The sqrt(up) * (1 - up) bulge peaks at up = 1/3, about 8 px wide. The extra 6 * (1 - up)
        // widens the flame at the base, but only above baseY.
        const float halfWidth = 11 * std::sqrt(up) * (1 - up) * 1.9f + 6 * (1 - up) * (fy <= baseY ? 1 : 0);
        const float below = std::max(0.0f, fy - baseY) / 8;  // rounded bottom
        const float across = std::fabs(fx - centre) / std::max(halfWidth, 0.5f);
        // inside is 1 on the centre line and 0 at the edge.
        float inside = fy <= baseY ? 1 - across : 1 - std::sqrt(across * across + below * below * 4);
        if (rawUp >= 1) inside = -1;  // above the tip
        // The flame's edge fades over the outer 40% of its half width.
        const float body = Clamp01(inside * 2.5f);
        // The white-hot core needs inside > 0.45 and fades out by up ≈ 0.77.
        const float core = Clamp01((inside - 0.45f) * 3) * Clamp01(1 - up * 1.3f);
        Rgb col = Mix(Rgb{1.0f, 0.42f, 0.08f}, Rgb{1.0f, 0.82f, 0.35f}, body);
        col = Mix(col, Rgb{1.0f, 0.98f, 0.85f}, core);
        // A soft glow around the flame.
        const float dx = (fx - 32) / 30, dy = (fy - (baseY - height * 0.4f)) / 46;
        // A Gaussian glow centred 40% of the way up the flame, with a peak alpha of 0.5.
        const float glow = 0.5f * std::exp(-2.5f * (dx * dx + dy * dy));
        const float alpha = std::max(body, glow);
        // Where the glow outweighs the flame, the pixel takes a flat glow colour.
        if (body < glow) col = Rgb{1.0f, 0.6f, 0.25f};
        // Stored unpremultiplied, like Rasterise's output.
        uint8_t* p = &level.pixels[(size_t{y} * w + x) * 4];
        p[0] = static_cast<uint8_t>(std::lround(Clamp01(col.r) * 255));
        p[1] = static_cast<uint8_t>(std::lround(Clamp01(col.g) * 255));
        p[2] = static_cast<uint8_t>(std::lround(Clamp01(col.b) * 255));
        p[3] = static_cast<uint8_t>(std::lround(Clamp01(alpha) * 255));
      }
    out.push_back(std::move(level));
  }
  return out;
}

// Layout: the count, then one duration per frame, then the count again, then each frame as a link
// carrying a PNG payload.
std::vector<uint8_t> EncodeSequence(const std::vector<gw::image::MipLevel>& frames, float frameSeconds) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  uint32_t n = static_cast<uint32_t>(frames.size());
  // Both the duration list and the link list are prefixed with the same count.
  ar.UInt32(nullptr, n);
  for (uint32_t i = 0; i < n; ++i) ar.Float(nullptr, frameSeconds);
  ar.UInt32(nullptr, n);
  for (const gw::image::MipLevel& frame : frames) {
    ResourceLink link;
    link.path = u"BUFFER";
    // Each frame is encoded as an RGBA8 PNG.
    link.payload = gw::image::EncodePng(frame, gw::image::PixelFormat::kRGBA8).bytes;
    ar.Link(nullptr, link);
  }
  return writer.TakeBytes();
}

}  // namespace resgen
