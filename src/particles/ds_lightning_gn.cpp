/*
 * Builds and draws a branching lightning bolt between the string generator's start and end points.
 * BuildTree draws a branch plan, then BuildBolt works recursively within a shared point budget: it
 * displaces midpoints, smooths the line, sets widths and brightness from the end back to the
 * start, and grows branches at random points. On each Update, Fill walks the tree and writes
 * joined segment quads and end caps into a glow layer and a core layer, dimmed by
 * BrightnessFactor. Draw renders the two layers into the render target's two textures and composes
 * them with the scene. The tree is built at binding and rebuilt at the first visible Update after
 * each invisible phase.
 */
#include "particles/ds_lightning_gn.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "params/value_noise.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace {

enum Layer : uint32_t { kGlow = 0, kCore = 1, kLayerCount = 2 };
// These are the timeline state values as this file reads them.
enum TimelineState : int { kSteady = 0, kInvisible = 1, kFadingIn = 2, kFadingOut = 3 };

// The odd/even sign drawn from the shared generator: -1 when the next value is odd.
float DrawSign() { return gw::rand() % 2 != 0 ? -1.0f : 1.0f; }

// A non-finite coordinate becomes 0 and a finite one is clamped to ±bound: Finite(1e9, 1e4) gives
// 1e4.
float Finite(float v, float bound) { return std::isfinite(v) ? std::clamp(v, -bound, bound) : 0.0f; }
D3DXVECTOR3 Usable(const D3DXVECTOR3& p, float bound) { return {Finite(p.x, bound), Finite(p.y, bound), Finite(p.z, bound)}; }

// A zero-length vector gives the zero vector instead of dividing by zero.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float len = gw::Vec3Length(v);
  return len > 0.0f ? v * (1.0f / len) : D3DXVECTOR3{};
}

void SetUv(::ParticleQuad& q, float u0, float u1, bool capStart) {
  // Segments and the end cap: vertex 0 (u0, 1), 1 (u0, 0), 2 (u1, 1), 3 (u1, 0); the start
  // cap points backwards, so its sides are the other way round.
  const float a = capStart ? 0.0f : 1.0f, b = 1.0f - a;
  q.v[0].u = u0, q.v[0].v = a;
  q.v[1].u = u0, q.v[1].v = b;
  q.v[2].u = u1, q.v[2].v = a;
  q.v[3].u = u1, q.v[3].v = b;
}

// The end corners of `earlier` and the start corners of `later` meet at their midpoints.
void Join(::ParticleQuad& earlier, ::ParticleQuad& later) {
  // Corners 2 and 3 of the earlier quad pair with corners 0 and 1 of the later one. Writing the
  // same average into both corners leaves no gap or overlap at a bend.
  for (auto [e, l] : {std::pair{2, 0}, std::pair{3, 1}}) {
    const float x = (earlier.v[e].x + later.v[l].x) * 0.5f, y = (earlier.v[e].y + later.v[l].y) * 0.5f,
                z = (earlier.v[e].z + later.v[l].z) * 0.5f;
    earlier.v[e].x = later.v[l].x = x;
    earlier.v[e].y = later.v[l].y = y;
    earlier.v[e].z = later.v[l].z = z;
  }
}

// Counts the points of a bolt and of all its branches, and adds 1 to *bolts for each bolt that is
// not empty. A 4-point bolt with one 2-point branch gives 6 points and 2 bolts.
size_t CountPoints(const DS_LightningGN::Bolt& bolt, size_t* bolts) {
  if (bolt.empty()) return 0;
  ++*bolts;
  size_t n = bolt.size();
  for (const auto& p : bolt) n += CountPoints(p.branch, bolts);
  return n;
}

}  // namespace

// The settings of one build, read once and made safe.
struct DS_LightningGN::BuildSettings {
  float jitter;
  float branchLength;
  // Radians, since the angle goes to std::cos and std::sin.
  float branchAngle;
  // The fraction, from 0 to 1, of a bolt's width left at its end.
  float tipWidth;
};

// The state of one fill: where the next quad of each layer goes, and the constants.
struct DS_LightningGN::FillState {
  DS_ParticlesObj* obj;
  // The next free quad index in each layer.
  uint32_t glowIndex = 0, coreIndex = 0;
  // The layer sizes after resizing; quads past them are dropped instead of written.
  uint32_t glowLimit = 0, coreLimit = 0;
  // The aspect of texture set 0, which scales how fast u advances.
  float aspect = 1.0f;
  float glowWidth = 0.0f, coreWidth = 0.0f;
  float glowAlpha = 0.0f, coreAlpha = 0.0f;  // the colours' alpha bytes as fractions

  void Glow(const ::ParticleQuad& q) {
    if (glowIndex < glowLimit) obj->WriteQuad(q, kGlow, glowIndex++);
  }
  void Core(const ::ParticleQuad& q) {
    if (coreIndex < coreLimit) obj->WriteQuad(q, kCore, coreIndex++);
  }
};

DS_LightningGN::DS_LightningGN(const DS_LightningGN& other)
    : DS_StringGenerator(other),
      glowWidth(other.glowWidth),
      levels(other.levels),
      jitter(other.jitter),
      seed(other.seed),
      branchLength(other.branchLength),
      branchAngle(other.branchAngle),
      tipWidth(other.tipWidth),
      branches1(other.branches1),
      branches2(other.branches2),
      branches3(other.branches3),
      flicker(other.flicker),
      boltWidth(other.boltWidth),
      randomBolt(other.randomBolt),
      tree_(other.tree_),
      objectTime_(other.objectTime_),
      armed_(other.armed_) {}

DS_LightningGN::~DS_LightningGN() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_LightningGN::Clone() const { return std::make_unique<DS_LightningGN>(*this); }

void DS_LightningGN::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "glowWidth", glowWidth);
  gw::ArchiveLoad(ar, "levels", levels);
  gw::ArchiveSet(ar, "jitter", jitter);
  gw::ArchiveLoad(ar, "seed", seed);
  gw::ArchiveSet(ar, "branchLength", branchLength);
  gw::ArchiveSet(ar, "branchAngle", branchAngle);
  gw::ArchiveSet(ar, "tipWidth", tipWidth);
  gw::ArchiveLoad(ar, "branches1", branches1);
  gw::ArchiveLoad(ar, "branches2", branches2);
  gw::ArchiveLoad(ar, "branches3", branches3);
  // Version 1 kept the timing of its appearances here.
  uint32_t e[7] = {};
  const bool oldTiming = ar.IsReading() && version < 2;
  if (oldTiming) {
    ar.BeginRecord("timing");
    for (uint32_t& value : e) ar.UInt32("value", value);
    ar.EndRecord();
  }
  gw::ArchiveSet(ar, "flicker", flicker);
  gw::ArchiveLoad(ar, "boltWidth", boltWidth);
  gw::ArchiveLoad(ar, "randomBolt", randomBolt);
  SerializeStringBlock(ar);
  // This runs after SerializeStringBlock, so these values replace whatever the timeline read
  // there. Each value is divided by 10 in integer maths (2505 gives 250). The third value sets
  // both visible bounds, and the fourth and fifth set the hidden bounds.
  if (oldTiming) {
    DS_TimeLineControl& t = Timeline();
    t.fadeIn.Set(e[0] / 10);
    t.fadeOut.Set(e[1] / 10);
    t.visibleDuration.minimum.Load(e[2] / 10);
    t.visibleDuration.maximum.Load(e[2] / 10);
    t.hiddenDuration.minimum.Load(e[3] / 10);
    t.hiddenDuration.maximum.Load(e[4] / 10);
    t.mode.Load(1);
  }
}

// ---- building ----

std::vector<DS_LightningGN::PlanItem> DS_LightningGN::MakePlan() {
  // Each level is capped at kMaxBranches.
  const unsigned b1 = std::min(branches1.Value(), kMaxBranches);
  const unsigned b2 = std::min(branches2.Value(), kMaxBranches);
  const unsigned b3 = std::min(branches3.Value(), kMaxBranches);
  std::vector<PlanItem> first;
  // With no first-level branches there are no branches at all, whatever b2 and b3 hold.
  if (b1 == 0) return first;
  std::vector<PlanItem> second(b2);
  // Third-level branches need a second level to hang from (no draw without one).
  if (b2 > 0) {
    // Each third-level item goes to a random second-level item: with b2 = 3, the index is rand() %
    // 3.
    for (unsigned i = 0; i < b3; ++i) second[static_cast<unsigned>(gw::rand()) % b2].items.emplace_back();
  }
  first.resize(b1);
  // Each second-level item then moves, with its children, to a random first-level item, so one
  // first-level item may get several or none.
  for (PlanItem& item : second) first[static_cast<unsigned>(gw::rand()) % b1].items.push_back(std::move(item));
  return first;
}

void DS_LightningGN::BuildTree() {
  // When randomBolt is 0, the shared generator is reseeded from seed for the whole build and its
  // earlier state is restored afterwards, so each rebuild repeats the same plan and shape.
  const bool seeded = randomBolt.Value() == 0;
  const uint32_t saved = gw::RandState();
  if (seeded) gw::srand(seed.Value());
  tree_.clear();
  const std::vector<PlanItem> plan = MakePlan();
  BuildSettings s;
  s.jitter = std::clamp(jitter.Scaled(), 0.0f, kMaxJitter);
  s.branchLength = std::clamp(branchLength.Scaled(), 0.0f, kMaxBranchLength);
  s.branchAngle = branchAngle.Scaled();
  s.tipWidth = std::clamp(tipWidth.Scaled(), 0.0f, 1.0f);
  // The point budget is reset for each build and shared by the trunk and every branch.
  pointsLeft_ = kMaxPoints;
  // The trunk takes bounded, finite ends, width 1, brightness 1 and levels capped at kMaxLevels as
  // its passes.
  BuildBolt(s, Usable(startPoint.Value(), kMaxCoordinate), Usable(endPoint.Value(), kMaxCoordinate), tree_,
            std::min(levels.Value(), kMaxLevels), 1.0f, plan, 1.0f);
  if (seeded) gw::srand(saved);
}

void DS_LightningGN::BuildBolt(const BuildSettings& s, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                               Bolt& points, unsigned passes, float width, const std::vector<PlanItem>& plan,
                               float brightness) {
  // After p passes and the smoothing a bolt has 2^(p+1) points: fewer passes when the
  // tree has no room for them, none at all without room for its two ends.
  if (pointsLeft_ < 2) return;
  while (passes > 0 && (size_t{2} << passes) > pointsLeft_) --passes;
  pointsLeft_ -= size_t{2} << passes;

  // 1. The two ends.
  points.clear();
  // Each point holds its position, width, brightness and a bolt of its own for its branch.
  points.push_back({start, width, brightness, {}});
  points.push_back({end, width, brightness, {}});
  // 2. Midpoint displacement: every pass doubles the segments.
  for (unsigned pass = 0; pass < passes; ++pass) {
    Bolt next;
    next.reserve(points.size() * 2 - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const D3DXVECTOR3& p = points[i].position;
      const D3DXVECTOR3& q = points[i + 1].position;
      const D3DXVECTOR3 d = q - p;
      // The offset is the segment's perpendicular in the xy plane, (d.y, -d.x), times a random a
      // between 0 and jitter and a random sign, so it grows with segment length. A segment (10, 0)
      // with a = 0.2 is offset by (0, ∓2).
      const float a = gw::randf(0.0f, s.jitter);
      const float sign = DrawSign();
      next.push_back(std::move(points[i]));
      next.push_back({(p + q) * 0.5f + D3DXVECTOR3{d.y, -d.x, 0.0f} * (sign * a), width, brightness, {}});
    }
    next.push_back(std::move(points.back()));
    points = std::move(next);
  }
  // 3. Smoothing: each point after the first (the last included) moves to two thirds of
  // its incoming segment, and every segment after the first gets a point at one third of
  // its length.
  {
    Bolt smooth;
    smooth.reserve(points.size() * 2 - 2);
    D3DXVECTOR3 prev = points[0].position;
    smooth.push_back(std::move(points[0]));
    for (size_t i = 1; i < points.size(); ++i) {
      BoltPoint& point = points[i];
      const D3DXVECTOR3 old = point.position;
      // With the previous original point at x = 0 and this one at x = 3, the point moves to x =
      // 2.01.
      point.position = prev + (point.position - prev) * 0.67f;
      prev = old;
      smooth.push_back(std::move(point));
      if (i + 1 < points.size()) {
        const D3DXVECTOR3& t = points[i + 1].position;
        // Inserted points get width 1 here; step 5 overwrites every width.
        smooth.push_back({t + (prev - t) * 0.67f, 1.0f, brightness, {}});
      }
    }
    points = std::move(smooth);
  }
  const size_t n = points.size();
  // 4. Where the branches of the plan start.
  std::vector<size_t> at(plan.size());
  for (size_t& index : at) index = static_cast<size_t>(gw::rand()) % n;
  // 5. Widths, brightness and branches, from the end back to the start.
  const D3DXVECTOR3 u = Unit(start - end);
  const D3DXVECTOR3 e{u.y, -u.x, 0.0f};
  // Width starts at tipWidth × width at the end and grows by (1 - tipWidth) × width / n per point,
  // capped at 1. tipWidth 0.2, width 1 and n 10 give 0.2, 0.28, 0.36 and so on.
  float w = s.tipWidth * width;
  const float cosA = std::cos(s.branchAngle), sinA = std::sin(s.branchAngle);
  for (size_t k = n; k-- > 0;) {
    BoltPoint& point = points[k];
    point.width = w;
    // Brightness is 0 at the end (k = n - 1) and the bolt's full brightness at the start. n is at
    // least 2, so n - 1 is never 0. With n 5, brightness 1 and k 3, it is 0.25.
    point.brightness = brightness / static_cast<float>(n - 1) * static_cast<float>(n - 1 - k);
    const auto item = std::find(at.begin(), at.end(), k);
    if (item != at.end()) {
      const D3DXVECTOR3 v = end - point.position;
      const float length = gw::Vec3Length(v);
      const float sign = DrawSign();
      const float factor = gw::randf(0.5f, 1.0f);
      // The branch leans the vector towards the bolt's end by branchAngle to a random side of e,
      // then scales it by branchLength times a factor between 0.5 and 1.
      const D3DXVECTOR3 branch = (v * cosA + e * (sinA * sign * length)) * (s.branchLength * factor);
      // A branch gets one pass fewer, the point's width and brightness, and its plan item's
      // children.
      BuildBolt(s, point.position, point.position + branch, point.branch, passes > 0 ? passes - 1 : 0, point.width,
                plan[static_cast<size_t>(item - at.begin())].items, point.brightness);
    }
    w = std::min(1.0f, w + (1.0f - s.tipWidth) * width / static_cast<float>(n));
  }
}

size_t DS_LightningGN::PointCount() const {
  size_t bolts = 0;
  return CountPoints(tree_, &bolts);
}

// Each bolt has n + 1 glow quads (n - 1 segments and two caps), so the sum over all bolts is
// points + bolts.
size_t DS_LightningGN::GlowQuadCount() const {
  size_t bolts = 0;
  const size_t points = CountPoints(tree_, &bolts);
  return points + bolts;
}

// Each bolt has n - 1 core segments, so the sum over all bolts is points - bolts.
size_t DS_LightningGN::CoreQuadCount() const {
  size_t bolts = 0;
  const size_t points = CountPoints(tree_, &bolts);
  return points - bolts;
}

// ---- the frame ----

void DS_LightningGN::BindResources(DS_ParticlesObj& particlesObj) {
  DS_TexParticleGenerator::BindResources(particlesObj);
  // Building at binding gives Fill a shape before any visible phase starts.
  BuildTree();
  AcquireRenderTarget();
  particlesObj.SetLayerCount(kLayerCount);
}

void DS_LightningGN::RestartTimeline() {
  DS_StringGenerator::RestartTimeline();
  // The flicker noise starts again from time 0.
  objectTime_ = 0.0f;
}

void DS_LightningGN::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  objectTime_ = objectTime;
  // While invisible, armed_ stays false; the first visible Update after that rebuilds the tree
  // once, giving a new bolt, or the same one when seeded.
  if (Timeline().CurrentState() == kInvisible) {
    armed_ = false;
  } else if (!armed_) {
    BuildTree();
    armed_ = true;
  }
  Fill(particlesObj);
}

// x is a point's brightness, which falls from the bolt's start towards its end.
float DS_LightningGN::BrightnessFactor(float x) const {
  const float i = Timeline().Intensity();
  switch (Timeline().CurrentState()) {
    case kFadingOut:
      // Squaring makes the fade-out steeper: an intensity of 0.5 gives 0.25.
      return i * i;
    case kSteady: {
      // A noise value f of -1 gives full brightness, and f = 1 gives 1 - flicker.Scaled().
      const float f = gw::FractalNoise(objectTime_ * 1000.0f, 75.0f, 0.5f, 4);
      return 1.0f - (f + 1.0f) * flicker.Scaled() * 0.5f;
    }
    case kFadingIn:
      // The bolt lights up from its start towards its end.
      return i > 1.0f - x ? 1.0f : (i + x - 0.666f) * 3.0f;
    default:
      return i;
  }
}

void DS_LightningGN::Fill(DS_ParticlesObj& obj) {
  size_t bolts = 0;
  const size_t points = CountPoints(tree_, &bolts);
  // The layers are sized from the same per-bolt counts that FillBolt writes.
  obj.ResizeLayer(kGlow, static_cast<uint32_t>(points + bolts));
  obj.ResizeLayer(kCore, static_cast<uint32_t>(points - bolts));
  // If either lock fails, both layers are unlocked and nothing is written.
  if (!obj.LockLayer(kGlow) || !obj.LockLayer(kCore)) {
    obj.UnlockLayer(kGlow);
    obj.UnlockLayer(kCore);
    return;
  }
  FillState f;
  f.obj = &obj;
  // The limits come from the layer sizes as they are, so FillBolt stops at them.
  f.glowLimit = obj.LayerQuadCount(kGlow);
  f.coreLimit = obj.LayerQuadCount(kCore);
  const gw::ParticleTextureSet* set = TextureSet(0);
  // The aspect falls back to 1 without a usable texture set 0 or when the aspect is not finite.
  f.aspect = set != nullptr && set->set && !set->set->empty() && std::isfinite(set->set->aspect) ? set->set->aspect : 1.0f;
  f.glowWidth = static_cast<float>(glowWidth.Value());
  f.coreWidth = static_cast<float>(boltWidth.Value());
  // color drives the glow and color2 the core; an alpha byte of 128 becomes about 0.50.
  f.glowAlpha = static_cast<float>(color.Alpha()) / 255.0f;
  f.coreAlpha = static_cast<float>(color2.Alpha()) / 255.0f;
  if (!tree_.empty()) FillBolt(f, tree_);
  obj.UnlockLayer(kGlow);
  obj.UnlockLayer(kCore);
}

// Writes a bolt depth first: each point's branch goes before the quad that starts at that point.
// The quads are the start cap, the segments (each written one step late so it can be joined to the
// next), the end cap, then the last segment.
void DS_LightningGN::FillBolt(FillState& f, const Bolt& bolt) const {
  const size_t n = bolt.size();
  if (n < 2) return;
  const uint32_t glowRgb = color.color.Value(), coreRgb = color2.color.Value();
  // Texture coordinates advance by the glow's own width (a glow width of 0 counts as 1).
  const float uPerPixel = f.aspect / std::max(f.glowWidth, 1.0f);
  auto g = [&](size_t i) { return f.glowWidth * bolt[i].width; };
  auto c = [&](size_t i) { return f.coreWidth * bolt[i].width; };

  FillBolt(f, bolt[0].branch);
  {
    const D3DXVECTOR3 t = Unit(bolt[1].position - bolt[0].position);
    const float g0 = g(0);
    ::ParticleQuad cap = gw::QuadSegment(bolt[0].position, t * (-g0 * 0.5f), g0 * 0.5f, g0, g0);
    SetUv(cap, 0.0f, 0.5f * f.aspect, true);
    const uint32_t lit = gw::ParticleColor(glowRgb, f.glowAlpha * BrightnessFactor(bolt[0].brightness));
    const uint32_t dark = gw::ParticleColor(glowRgb, 0.0f);
    cap.v[0].color = cap.v[1].color = lit;
    cap.v[2].color = cap.v[3].color = dark;
    f.Glow(cap);
  }
  float u = 0.0f;
  ::ParticleQuad glow{}, core{};
  // Each segment is held for one iteration so that Join can move its end corners onto the next
  // segment's start before it is written.
  for (size_t i = 0; i + 1 < n; ++i) {
    FillBolt(f, bolt[i + 1].branch);
    const D3DXVECTOR3 d = bolt[i + 1].position - bolt[i].position;
    const float length = gw::Vec3Length(d);
    // u advances by length × uPerPixel × the end point's width: 40 px × 0.125 × 0.5 gives 2.5.
    const float u1 = u + length * uPerPixel * bolt[i + 1].width;
    // A segment takes the brightness of its start point.
    const float b = BrightnessFactor(bolt[i].brightness);
    ::ParticleQuad nextGlow = gw::QuadSegment(bolt[i].position, d, length, g(i), g(i + 1));
    ::ParticleQuad nextCore = gw::QuadSegment(bolt[i].position, d, length, c(i), c(i + 1));
    SetUv(nextGlow, u, u1, false);
    SetUv(nextCore, u, u1, false);
    nextGlow.SetColor(gw::ParticleColor(glowRgb, f.glowAlpha * b));
    nextCore.SetColor(gw::ParticleColor(coreRgb, f.coreAlpha * b));
    if (i > 0) {
      Join(glow, nextGlow);
      Join(core, nextCore);
      f.Glow(glow);
      f.Core(core);
    }
    glow = nextGlow;
    core = nextCore;
    u = u1;
  }
  {
    const D3DXVECTOR3 t = Unit(bolt[n - 1].position - bolt[n - 2].position);
    const float gl = g(n - 1);
    ::ParticleQuad cap = gw::QuadSegment(bolt[n - 1].position, t * (0.7f * gl), 0.7f * gl, gl, 0.7f * gl);
    SetUv(cap, u, u + 0.7f * f.aspect, false);
    // The end cap uses the second-last point's brightness, because the last point's brightness is
    // 0.
    const uint32_t lit = gw::ParticleColor(glowRgb, f.glowAlpha * BrightnessFactor(bolt[n - 2].brightness));
    const uint32_t dark = gw::ParticleColor(glowRgb, 0.0f);
    cap.v[0].color = cap.v[1].color = lit;
    cap.v[2].color = cap.v[3].color = dark;
    f.Glow(cap);
  }
  f.Glow(glow);
  f.Core(core);
}

void DS_LightningGN::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  gw::effect::Effect* fx = effect_.get();
  gw::gfx::Device* device = gw::CurrentDevice();
  const gw::gfx::TexturePtr texture = CurrentFrame(0);
  // Without the effect or a render target, the glow and core layers are drawn with no effect, in
  // that order.
  if (fx == nullptr || device == nullptr || !AcquireRenderTarget()) {
    DrawLayerQuads(renderContext, obj, kGlow, nullptr, texture);
    DrawLayerQuads(renderContext, obj, kCore, nullptr, texture);
    return;
  }
  gw::ParticleRenderTarget& target = *renderTarget_;
  const gw::gfx::TexturePtr previous = device->RenderTarget();
  const gw::gfx::TexturePtr first = target.Current();
  if (!device->SetRenderTarget(first)) return;
  fx->SetTechnique("BlendMask_Max");
  fx->SetTexture("Texture1", texture);
  renderContext.PushTarget(first, 3);
  device->Clear(gw::gfx::kClearTarget, 0x00000000u);
  DrawLayerQuads(renderContext, obj, kGlow, fx, texture);
  // The flip moves drawing to the other texture, so the core goes there while the glow stays in
  // the first.
  target.Flip();
  const gw::gfx::TexturePtr second = target.Current();
  device->SetRenderTarget(second);
  device->Clear(gw::gfx::kClearTarget, 0x00000000u);
  DrawLayerQuads(renderContext, obj, kCore, fx, texture);
  device->SetRenderTarget(previous);
  renderContext.PopTarget();

  // "Main" adds its Texture2 to the scene as light and lays Texture3 over that: the glow
  // (layer 0, the first texture) is the light, the core (layer 1) the white-hot line on it.
  fx->SetTechnique("Main");
  fx->SetTexture("Texture1", renderContext.SceneTexture());
  fx->SetTexture("Texture2", first);
  fx->SetTexture("Texture3", second);
  renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_LightningGN)
