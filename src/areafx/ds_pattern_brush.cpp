/*
 * Tiles a picture or an image sequence over the mask. BindResources takes frames, durations and
 * size from the current resource store, and from the module's sequence when the key names a
 * ".dll". UpdateEffect steps through the frames on the speed clock. RenderEffect builds the tiling
 * transform from the picture size, scale, flips and angle. HasPattern guards drawing, and CanDraw
 * uses it to keep the brush out of the scene chain when there is nothing to tile.
 */
#include "areafx/ds_pattern_brush.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/ds_abrender.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"

namespace {

// Module keys name a ".dll" (compared without case); their sequences come from the module.
bool IsModuleKey(const ResourceKey& key) {
  const ds_string& n = key.name;
  // A name shorter than four characters cannot end in ".dll".
  if (n.size() < 4) return false;
  const std::u16string_view ext = std::u16string_view(n).substr(n.size() - 4);
  // Lowers only ASCII A to Z, enough for comparing with ".dll".
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return lower(ext[0]) == u'.' && lower(ext[1]) == u'd' && lower(ext[2]) == u'l' && lower(ext[3]) == u'l';
}

}  // namespace

DS_PatternBrush::DS_PatternBrush() {
  speed.SetScale(0.02f, 0.0f);
  speed.Load(50);
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kEffectNumber));
  // fadeStyle 1 makes RenderEffect fade the pattern's alpha with the timeline intensity.
  Timeline().fadeStyle.Load(1);
}

DS_PatternBrush::DS_PatternBrush(const DS_PatternBrush& other)
    : DS_FX_Constructor(other),
      pattern(other.pattern),
      flipVertical(other.flipVertical),
      flipHorizontal(other.flipHorizontal),
      patternAngle(other.patternAngle),
      patternScale(other.patternScale),
      offsetX(other.offsetX),
      offsetY(other.offsetY),
      frames_(other.frames_),
      durations_(other.durations_),
      width_(other.width_),
      height_(other.height_),
      frame_(other.frame_),
      changedAt_(other.changedAt_),
      lastPosition_(other.lastPosition_) {}

DS_PatternBrush::~DS_PatternBrush() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_PatternBrush::Clone() const {
  return std::make_unique<DS_PatternBrush>(*this);
}

void DS_PatternBrush::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  pattern.Serialize(ar, "pattern");
  gw::ArchiveLoad(ar, "flipVertical", flipVertical);
  gw::ArchiveLoad(ar, "flipHorizontal", flipHorizontal);
  gw::ArchiveLoad(ar, "patternAngle", patternAngle);
  gw::ArchiveSet(ar, "patternScale", patternScale);
  gw::ArchiveSet(ar, "offsetX", offsetX);
  gw::ArchiveSet(ar, "offsetY", offsetY);
  SerializeFxBlock(ar);
}

void DS_PatternBrush::SetFrames(std::vector<gw::gfx::TexturePtr> frames, std::vector<float> durations,
                                uint32_t width, uint32_t height) {
  frames_ = std::move(frames);
  durations_ = std::move(durations);
  width_ = width;
  height_ = height;
  frame_ = 0;
  // Restarts the frame clock at the current position so the first frame gets its full duration.
  changedAt_ = lastPosition_ = speed.Position();
}

void DS_PatternBrush::BindResources(const gw::PaintSurface* surface) {
  // Without a resource store the brush gets no frames, so HasPattern is false and nothing is
  // drawn.
  if (DS_DocResManager* store = CurrentResourceStore()) {
    const DS_DocResManager::TextureSetRef set =
        IsModuleKey(pattern.Key()) ? store->GetModuleTextureSet(pattern) : store->GetTextureSet(pattern);
    SetFrames(set->textures, set->frameDurations, set->width, set->height);
  } else {
    SetFrames({}, {}, 0, 0);
  }
  DS_FX_Constructor::BindResources(surface);
}

void DS_PatternBrush::UpdateEffect(float t) {
  DS_FX_Constructor::UpdateEffect(t);
  const float p = speed.Position();
  // A clock that went back, for example on a restart, restarts the measure from the new position.
  if (p < lastPosition_) changedAt_ = p;
  lastPosition_ = p;
  // A single picture or a sequence with no durations never changes frame; the clock bookkeeping
  // above still runs.
  if (frames_.size() < 2 || durations_.empty()) return;
  // A damaged sequence with fewer durations than frames keeps the last duration it has.
  const float duration = durations_[std::min(frame_, durations_.size() - 1)];
  // With duration 0.5, changedAt_ 1.0 and p 1.6, the way 0.6 exceeds 0.5, so the frame advances;
  // after the last frame the modulo wraps to 0.
  if (duration < p - changedAt_) {
    frame_ = (frame_ + 1) % frames_.size();
    changedAt_ = p;
  }
}

bool DS_PatternBrush::HasPattern() const {
  const float s = patternScale.Scaled();
  // A positive, finite scale and a non-zero size keep the divisions in RenderEffect finite.
  return frame_ < frames_.size() && frames_[frame_] != nullptr && width_ > 0 && height_ > 0 &&
         std::isfinite(s) && s > 0;
}

std::array<float, 4> DS_PatternBrush::CoordTransform(float rx, float ry, unsigned degrees) {
  // Degrees to radians, so 90 gives about 1.5708.
  const float angle = static_cast<float>(degrees) * 3.1415927f / 180.0f;
  const gw::Matrix m = gw::MatrixScaling(rx, ry, 1) * gw::MatrixRotationZ(angle);
  return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
}

void DS_PatternBrush::RenderEffect(DS_ABRender& renderContext) {
  const float alpha = Timeline().fadeStyle.Value() == 1 ? Timeline().Intensity() : 1.0f;
  SetFloats("mix_color", {1, 1, 1, alpha});
  // "mix_color" is set even when there is nothing to tile.
  if (!HasPattern()) return;
  SetTexture("Pattern", frames_[frame_]);
  const float s = patternScale.Scaled();
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // rx is the number of repeats across the picture: an 800-wide picture, a 200-wide pattern and
  // scale 1 give rx = 4.
  float rx = static_cast<float>(renderContext.PictureWidth()) / (w * s);
  float ry = static_cast<float>(renderContext.PictureHeight()) / (h * s);
  if (flipHorizontal.Value() != 0) rx = -rx;
  if (flipVertical.Value() != 0) ry = -ry;
  // The pattern's own aspect; for a 200 x 100 pattern it is (2, 1).
  SetFloats("scale", {w / h, 1});
  SetFloats("offset", {offsetX.Scaled(), offsetY.Scaled()});
  const std::array<float, 4> m = CoordTransform(rx, ry, patternAngle.Value());
  SetFloats("coord_transf", {m[0], m[1], m[2], m[3]});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_PatternBrush)
