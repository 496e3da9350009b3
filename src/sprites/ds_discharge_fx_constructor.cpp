/*
 * Draws a chain of sprite segments between two points and animates it by morphing between two
 * random paths. BuildPath walks from start towards end, aiming each segment at what distance
 * remains so the chain closes on the end point. FrameHook must run before the sprites of a frame.
 * It resets counter_, which UpdateSprite uses to give each sprite the next segment. Every 0.1 s it
 * also moves the new path into the old slot and builds another. UpdateSprite interpolates between
 * the two paths by the time since that rebuild times morphRate.
 */
#include "sprites/ds_discharge_fx_constructor.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

namespace {

constexpr char16_t kModule[] = u"common_res.dll";
constexpr float kRebuildSeconds = 0.1f;

float Sane(float v) {
  // Non-finite coordinates become 0 and others are clamped to plus or minus kMaxCoordinate before
  // any length is taken.
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -DS_DischargeFXConstructor::kMaxCoordinate, DS_DischargeFXConstructor::kMaxCoordinate);
}

D3DXVECTOR3 Sane(const D3DXVECTOR3& v) { return {Sane(v.x), Sane(v.y), Sane(v.z)}; }

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// v / |v|, or `fallback` for a vector without a length.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v, const D3DXVECTOR3& fallback) {
  const float l = Length(v);
  // The negated test also sends NaN to the fallback.
  if (!(l > 0) || !std::isfinite(l)) return fallback;
  return {v.x / l, v.y / l, v.z / l};
}

D3DXVECTOR3 Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float x) {
  return {a.x + x * (b.x - a.x), a.y + x * (b.y - a.y), a.z + x * (b.z - a.z)};
}

}  // namespace

DS_DischargeFXConstructor::DS_DischargeFXConstructor() {
  color.Load(0xFFFFCC);
  spriteSize.Load(50);
  effectFile.Load(gw::KeyFromModule(kModule, kEffect));
  image.Load(gw::KeyFromModule(kModule, kThinPicture));
  secondImage.Load(gw::KeyFromModule(kModule, kHaloPicture));
}

DS_DischargeFXConstructor::~DS_DischargeFXConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_DischargeFXConstructor::Clone() const {
  return std::make_unique<DS_DischargeFXConstructor>(*this);
}

void DS_DischargeFXConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "dischargeStart", dischargeStart);
  gw::ArchiveLoad(ar, "dischargeEnd", dischargeEnd);
  gw::ArchiveSet(ar, "jitter", jitter);
  gw::ArchiveLoad(ar, "picture", picture);
  gw::ArchiveSet(ar, "flickerInterval", flickerInterval);
  gw::ArchiveSet(ar, "morphRate", morphRate);
  SerializeGlowBlock(ar);
}

uint32_t DS_DischargeFXConstructor::PathSegments() const {
  return std::min(spriteCount.Value(), kMaxSegments);
}

std::vector<DS_DischargeFXConstructor::Segment> DS_DischargeFXConstructor::BuildPath(uint32_t count) const {
  std::vector<Segment> path;
  path.reserve(count);
  const D3DXVECTOR3 start = Sane(dischargeStart.Value()), end = Sane(dischargeEnd.Value());
  const D3DXVECTOR3 whole = end - start;
  // A perpendicular of the whole span in the xy plane: a span (100, 0) gives (0, -1, 0); a zero
  // span falls back to (0, 1, 0).
  const D3DXVECTOR3 normal = Unit({whole.y, -whole.x, 0}, {0, 1, 0});
  const float j = std::isfinite(jitter.Scaled()) ? jitter.Scaled() : 0.0f;
  D3DXVECTOR3 cur = start;
  for (uint32_t e = 0; e < count; ++e) {
    const D3DXVECTOR3 diff = end - cur;
    // Each step is the remaining distance over the segments left, so the chain re-aims at the end:
    // 300 pixels with 3 segments left give 100.
    const float k = Length(diff) / static_cast<float>(count - e);
    D3DXVECTOR3 dir = diff;
    if (e + 1 < count) {
      // The last segment is not bent; the others get cross terms scaled by up to plus or minus j.
      const float t1 = gw::randf(-j, j);
      const float t2 = gw::randf(-j, j);
      dir.x = diff.x + t1 * diff.y;
      dir.y = diff.y + t2 * diff.x;
    }
    Segment s;
    s.direction = Unit(dir, {1, 0, 0});
    s.normal = normal;
    // The last segment ends exactly at end and takes its true length, whatever the earlier bends
    // did.
    const D3DXVECTOR3 next = e + 1 < count ? cur + s.direction * k : end;
    s.centre = (cur + next) * 0.5f;
    s.length = e + 1 < count ? k : Length(end - cur);
    path.push_back(s);
    cur = next;
  }
  return path;
}

void DS_DischargeFXConstructor::BuildBothPaths() {
  oldPath_ = BuildPath(PathSegments());
  // Two separate random draws, so the first morph already runs between two different shapes.
  newPath_ = BuildPath(PathSegments());
}

void DS_DischargeFXConstructor::LoadEffect() {
  image.Load(gw::KeyFromModule(kModule, picture.Value() != 0 ? kThickPicture : kThinPicture));
  DS_GlowEffectCtrl::LoadEffect();
  // Example: rangeRight 1 and a picture width of 1920 place the end at x 1820.
  if (dischargeStart.Value() == dischargeEnd.Value()) {
    const gw::Vec2 size = gw::SpritePictureSize();
    dischargeStart.Set({100, 100, 0});
    dischargeEnd.Set({rangeRight * size.x - 100, rangeBottom * size.y - 100, 0});
    BuildBothPaths();
  }
}

void DS_DischargeFXConstructor::InitSprite(Sprite& /*sprite*/) { BuildBothPaths(); }

void DS_DischargeFXConstructor::FrameHook() {
  counter_ = 0;
  // A changed segment count rebuilds both paths at once so they match the sprites again.
  if (newPath_.size() != PathSegments()) {
    BuildBothPaths();
    lastRebuild_ = spriteClock;
  } else if (spriteClock - lastRebuild_ > kRebuildSeconds || spriteClock < lastRebuild_) {
    lastRebuild_ = spriteClock;
    // Reached also when the clock went back; the morph goes on from the shape the sprites were
    // heading to.
    oldPath_ = std::move(newPath_);
    newPath_ = BuildPath(PathSegments());
  }
}

void DS_DischargeFXConstructor::UpdateSprite(Sprite& s) {
  const uint32_t a = counter_++;
  s.velocity = {};
  if (a >= oldPath_.size() || a >= newPath_.size()) {
    s.halfWidth = s.halfHeight = 0;  // a sprite beyond the path
    return;
  }
  // x is 0 right after a rebuild and grows with time: a morphRate of 5 gives 0.3 after 0.06 s.
  const float x = (spriteClock - lastRebuild_) * morphRate.Scaled();
  const Segment& o = oldPath_[a];
  const Segment& n = newPath_[a];
  s.position = Lerp(o.centre, n.centre, x);
  s.axisU = Lerp(o.direction, n.direction, x);
  s.axisV = Lerp(o.normal, n.normal, x);
  s.halfWidth = (o.length + x * (n.length - o.length)) * 0.5f;
  s.halfHeight = static_cast<float>(spriteSize.Value()) * 0.5f;
  // Each sprite flickers on its own: once flickerInterval has passed since its last change, it
  // picks a half of the picture at random and may turn it upside down by swapping the bounds.
  if (flickerInterval.Scaled() < lastTime - s.lastChange) {
    s.lastChange = lastTime;
    if ((gw::rand() & 1) == 0) {
      s.vRange[0] = 0.5f;
      s.vRange[1] = 1.0f;
    } else {
      s.vRange[0] = 0.0f;
      s.vRange[1] = 0.5f;
    }
    if ((gw::rand() & 1) != 0) std::swap(s.vRange[0], s.vRange[1]);
  }
  const size_t last = oldPath_.size() - 1;
  s.uRange[0] = a == 0 ? 0.0f : 0.195f;
  s.uRange[1] = a == last ? 1.0f : 0.805f;
  SpriteColor(s);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_DischargeFXConstructor)
