#include "animations/ds_path_animtion.h"

#include <cmath>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

DS_PathAnimtion::DS_PathAnimtion() = default;

DS_PathAnimtion::DS_PathAnimtion(const DS_PathAnimtion& other)
    : DS_PathGenerator(other),
      travelSpeed(other.travelSpeed),
      frameClock(other.frameClock),
      spriteScale(other.spriteScale),
      orientation(other.orientation),
      mirrorVertical(other.mirrorVertical),
      mirrorHorizontal(other.mirrorHorizontal),
      previousPosition_(other.previousPosition_),
      currentPosition_(other.currentPosition_),
      cursor_(other.cursor_),
      heading_(other.heading_) {}

DS_PathAnimtion::~DS_PathAnimtion() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_PathAnimtion::Clone() const { return std::make_unique<DS_PathAnimtion>(*this); }

void DS_PathAnimtion::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveSet(ar, "travelSpeed", travelSpeed);
  gw::ArchiveSet(ar, "spriteScale", spriteScale);
  gw::ArchiveLoad(ar, "orientation", orientation);
  gw::ArchiveLoad(ar, "mirrorVertical", mirrorVertical);
  gw::ArchiveLoad(ar, "mirrorHorizontal", mirrorHorizontal);
  if (version >= 2) {
    gw::ArchiveSet(ar, "frameClock", frameClock);
  } else if (ar.IsReading()) {
    frameClock.Set(100, nullptr);
  }
  SerializePathBlock(ar);
}

void DS_PathAnimtion::ResetTravel() {
  currentPosition_ = path.empty() ? D3DXVECTOR3{} : path.front();
  previousPosition_ = currentPosition_;
  cursor_ = Cursor{};
  heading_ = {1, 0, 0};
}

void DS_PathAnimtion::BindResources(DS_ParticlesObj& particlesObj) {
  ResetTravel();
  DS_PathGenerator::BindResources(particlesObj);
  particles.clear();
  particlesObj.SetLayerCount(1);
  particlesObj.ResizeLayer(0, 0);
}

float DS_PathAnimtion::SegmentLength(uint32_t from, uint32_t to) const {
  const D3DXVECTOR3 d = path[to] - path[from];
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return std::isfinite(length) ? length : 0.0f;
}

void DS_PathAnimtion::Travel(float step) {
  previousPosition_ = currentPosition_;
  const auto n = static_cast<uint32_t>(path.size());
  if (n < 2) {
    // Nowhere to go: the image stands at the one point there is.
    if (n == 1) currentPosition_ = path.front();
    return;
  }
  // A cursor that does not fit the path (the path changed under it) starts again.
  Cursor& c = cursor_;
  if (c.index >= n || (c.backward && c.index == 0) || (!c.backward && c.index == n - 1) || !std::isfinite(c.progress) ||
      c.progress < 0) {
    c = Cursor{};
  }
  double total = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) total += SegmentLength(i, i + 1);
  if (!(total > 0) || !std::isfinite(total)) {
    // All points coincide (or the path is unusable): it stands at the first point.
    c = Cursor{};
    currentPosition_ = path.front();
    return;
  }
  if (std::isfinite(step) && step > 0) c.progress += step;
  // There and back brings the image to the same place, facing the same way, so only what
  // is left of whole round trips need be walked.
  const double roundTrip = 2 * total;
  if (c.progress > roundTrip) c.progress = static_cast<float>(std::fmod(static_cast<double>(c.progress), roundTrip));
  auto end = [&] { return c.backward ? c.index - 1 : c.index + 1; };
  float length = SegmentLength(c.index, end());
  // One round trip passes every point twice; rounding cannot make it walk further.
  for (uint32_t passed = 0; c.progress > length && passed <= 2 * n; ++passed) {
    c.progress -= length;
    if (c.backward) {
      c.backward = --c.index != 0;
    } else {
      c.backward = ++c.index == n - 1;
    }
    length = SegmentLength(c.index, end());
  }
  if (c.progress > length) c.progress = length;
  const D3DXVECTOR3& a = path[c.index];
  const D3DXVECTOR3& b = path[end()];
  currentPosition_ = length > 0 ? a + (b - a) * (c.progress / length) : a;
  const D3DXVECTOR3 moved = currentPosition_ - previousPosition_;
  const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
  if (distance > 0 && std::isfinite(distance)) heading_ = moved * (1.0f / distance);
}

::ParticleQuad DS_PathAnimtion::ImageQuad(float w, float h, float alphaScale) {
  ::ParticleQuad quad;
  if (orientation.Value() == kTurned) {
    // The picture's right along the way it travels, its downward side a quarter turn
    // clockwise from that (y grows downwards): travelling right it stands upright.
    const D3DXVECTOR3 n = heading_;
    quad = gw::QuadAxes(currentPosition_, n * w, D3DXVECTOR3{-n.y, n.x, 0} * h, 1.0f);
  } else {
    quad = gw::QuadCentred(currentPosition_, w, h);
  }
  bool horizontal = mirrorHorizontal.Value() != 0;
  bool vertical = mirrorVertical.Value() != 0;
  // Travelling left (or not sideways at all) mirrors left to right; travelling down
  // mirrors top to bottom.
  if (orientation.Value() == kMirrorLeft && previousPosition_.x - currentPosition_.x >= 0) horizontal = !horizontal;
  if (orientation.Value() == kMirrorDown && previousPosition_.y < currentPosition_.y) vertical = !vertical;
  gw::MirrorQuad(quad, horizontal, vertical);
  quad.SetColor(gw::ParticleColor(color.color.Value(), alphaScale * static_cast<float>(color.Alpha()) / 255.0f));
  return quad;
}

void DS_PathAnimtion::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  travelSpeed.Advance(objectTime);
  frameClock.Advance(objectTime);
  gw::ParticleTextureSet* frames = TextureSet(0);
  if (frames != nullptr) frames->AdvanceFrame(frameClock.Position());
  if (path.empty()) {
    particlesObj.ResizeLayer(0, 0);
    return;
  }
  particlesObj.ResizeLayer(0, 1);
  if (!particlesObj.LockLayer(0)) return;
  const ::TextureSet* set = frames != nullptr ? frames->set.get() : nullptr;
  const float scale = spriteScale.Scaled();
  const float w = set != nullptr ? scale * static_cast<float>(set->width) : 0.0f;
  const float h = set != nullptr ? scale * static_cast<float>(set->height) : 0.0f;
  Travel(travelSpeed.Step());
  particlesObj.WriteQuad(ImageQuad(w, h, Timeline().Intensity()), 0, 0);
  particlesObj.UnlockLayer(0);
}

void DS_PathAnimtion::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  const gw::gfx::TexturePtr frame = CurrentFrame(0);
  if (frame == nullptr) return;
  // Plainly, alpha-blended: an effect here would have no technique named for it.
  DrawLayerQuads(renderContext, particlesObj, 0, nullptr, frame);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_PathAnimtion)
