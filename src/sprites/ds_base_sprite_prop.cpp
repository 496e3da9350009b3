/*
 * Implements the shared sprite properties: the member-by-member copy, the per-sprite helpers that
 * kinds call from InitSprite and UpdateSprite, and the versioned block. SerializeSpriteBlock wraps
 * SerializeSpriteFields in a named block whose version decides which fields are read, with the
 * view block nested first. SpriteColor builds alpha from opacity and phase, while FadeColor scales
 * an alpha that already exists by the timeline intensity.
 */
#include "sprites/ds_base_sprite_prop.h"

#include <cmath>

#include "base/error.h"
#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"

// Every member is listed by hand. A member left out here keeps its default in every copy, and so
// in every kind's Clone, which copies through this constructor.
DS_BaseSpriteProp::DS_BaseSpriteProp(const DS_BaseSpriteProp& other)
    : DS_ViewObjCtrl(other),
      spriteCount(other.spriteCount),
      spriteSize(other.spriteSize),
      transparency(other.transparency),
      additive(other.additive),
      color(other.color),
      phaseRate(other.phaseRate),
      phaseMin(other.phaseMin),
      phaseMax(other.phaseMax),
      sizeMin(other.sizeMin),
      sizeMax(other.sizeMax),
      image(other.image),
      secondImage(other.secondImage),
      frameLayout(other.frameLayout),
      frameLayoutValue(other.frameLayoutValue),
      frameCount(other.frameCount),
      frameRate(other.frameRate),
      sheet(other.sheet),
      moduleImage(other.moduleImage),
      flipVertical(other.flipVertical),
      flipHorizontal(other.flipHorizontal),
      staticGeometry(other.staticGeometry),
      legacyImageNames(other.legacyImageNames),
      legacySecondImageName(other.legacySecondImageName),
      legacyFrameDurations(other.legacyFrameDurations),
      animationSpeed(other.animationSpeed) {}

DS_BaseSpriteProp::~DS_BaseSpriteProp() = default;

gw::ObjectTextureInfo DS_BaseSpriteProp::GetTextureInfo() const {
  // A frameCount of 0 is treated as 1, so the per-frame texture width never divides by zero.
  return {&image, moduleImage, 0, 1.0f / static_cast<float>(frameCount == 0 ? 1 : frameCount)};
}

uint32_t DS_BaseSpriteProp::NextFrame(uint32_t i) const {
  if (frameCount == 0) return 0;
  // Widening to 64 bits stops i = 0xFFFFFFFF from wrapping to 0 before the modulo; for example,
  // frameCount 4 and i 3 give 0.
  return static_cast<uint32_t>((uint64_t{i} + 1) % frameCount);
}

uint32_t DS_BaseSpriteProp::FadeColor(uint32_t c) const {
  float intensity = Timeline().Intensity();
  if (!(intensity > 0)) intensity = 0;  // NaN too
  if (intensity > 1) intensity = 1;
  // The clamp keeps the result within the original alpha; for example, intensity 0.5 and alpha 255
  // give 127.
  const auto alpha = static_cast<uint32_t>(intensity * static_cast<float>(c >> 24));
  return (c & 0x00FFFFFFu) | (alpha << 24);
}

void DS_BaseSpriteProp::SetSize(Sprite& s, float size) const {
  const float c = static_cast<float>(s.sizeFactor * size) * 0.5f;
  // Any aspect below 1, zero and negatives included, takes this branch, so the division below
  // never sees zero. For example, with size 40 and aspect 0.5 the half sizes are 20 wide and 10
  // high; with aspect 2 they are 10 wide and 20 high.
  if (s.aspect < 1) {
    s.halfWidth = c;
    s.halfHeight = s.aspect * c;
  } else {
    s.halfHeight = c;
    s.halfWidth = c / s.aspect;
  }
}

void DS_BaseSpriteProp::SpriteColor(Sprite& s) const {
  // For example, opacity 255 at phase 0.5 gives 127.5, which is truncated to 127. A negative or
  // NaN product fails a > 0 and gives 0.
  const float a = static_cast<float>(Opacity()) * s.phase;
  // The phase stays within 0 ... 1 for the kinds that use it; clamp what it cannot reach.
  const uint32_t alpha = a > 0 ? (a < 255 ? static_cast<uint32_t>(a) : 255u) : 0u;
  s.spriteColor = color.ToArgb(static_cast<uint8_t>(alpha));
}

void DS_BaseSpriteProp::OscillatePhase(Sprite& s, bool reinit) {
  // Overshooting either limit clamps the phase to that limit and reverses the velocity; the
  // overshoot itself is dropped.
  s.phase += frameStep * s.phaseVelocity;
  if (s.phase < phaseMin) {
    // InitSprite runs before the clamp, so any phase it sets is replaced, and any phaseVelocity it
    // sets is negated.
    if (reinit) InitSprite(s);
    s.phase = phaseMin;
    s.phaseVelocity = -s.phaseVelocity;
  } else if (s.phase > phaseMax) {
    s.phase = phaseMax;
    s.phaseVelocity = -s.phaseVelocity;
  }
}

// fabs lets the Out tests measure the real extent even for a negative half size; the Touches tests
// below use the signed values as stored.
bool DS_BaseSpriteProp::OutLeft(const Sprite& s) const { return RangeLeft() > s.position.x + std::fabs(s.halfWidth); }
bool DS_BaseSpriteProp::OutRight(const Sprite& s) const { return RangeRight() < s.position.x - std::fabs(s.halfWidth); }
bool DS_BaseSpriteProp::OutTop(const Sprite& s) const { return RangeTop() > s.position.y + std::fabs(s.halfHeight); }
bool DS_BaseSpriteProp::OutBottom(const Sprite& s) const {
  return RangeBottom() < s.position.y - std::fabs(s.halfHeight);
}
bool DS_BaseSpriteProp::TouchesLeft(const Sprite& s) const { return RangeLeft() > s.position.x - s.halfWidth; }
bool DS_BaseSpriteProp::TouchesRight(const Sprite& s) const { return RangeRight() < s.position.x + s.halfWidth; }
bool DS_BaseSpriteProp::TouchesTop(const Sprite& s) const { return RangeTop() > s.position.y - s.halfHeight; }
bool DS_BaseSpriteProp::TouchesBottom(const Sprite& s) const { return RangeBottom() < s.position.y + s.halfHeight; }

void DS_BaseSpriteProp::SerializeSpriteBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "sprite", u"DS_BaseSpriteProp", kSpriteBlockVersion,
                [this, &ar](uint32_t version) { SerializeSpriteFields(ar, version); });
}

void DS_BaseSpriteProp::SerializeSpriteFields(gw::Archive& ar, uint32_t version) {
  SerializeViewBlock(ar);
  gw::ArchiveLoad(ar, "spriteCount", spriteCount);
  if (version < 3) gw::ArchiveLoad(ar, "clockSpeed", clockSpeed);
  gw::ArchiveLoad(ar, "spriteSize", spriteSize);
  gw::ArchiveSet(ar, "transparency", transparency);
  gw::ArchiveLoad(ar, "additive", additive);
  gw::ArchiveLoad(ar, "color", color);
  ar.Float("phaseRate", phaseRate);
  ar.Float("phaseMin", phaseMin);
  ar.Float("phaseMax", phaseMax);
  ar.Float("sizeMin", sizeMin);
  ar.Float("sizeMax", sizeMax);
  // Version 1 keeps image names for later conversion; every version from 2 up reads file links
  // instead.
  if (version == 1) {
    gw::ListOf(ar, "legacyImageNames", legacyImageNames, 4,
               [](gw::Archive& a, ds_string& name) { a.String("name", name); });
    ar.String("legacySecondImageName", legacySecondImageName);
  } else {
    image.Serialize(ar, "image");
    secondImage.Serialize(ar, "secondImage");
  }
  ar.UInt32("frameLayout", frameLayout);
  ar.Float("frameLayoutValue", frameLayoutValue);
  ar.UInt32("frameCount", frameCount);
  ar.Float("frameRate", frameRate);
  ar.Bool8("sheet", sheet);
  if (version == 1) {
    gw::ListOf(ar, "legacyFrameDurations", legacyFrameDurations, 4,
               [](gw::Archive& a, float& t) { a.Float("time", t); });
    // A picture per name is made when the images are prepared; more frames than any
    // real sequence holds are refused rather than loaded.
    if (legacyImageNames.size() > kMaxLegacyFrames || legacyFrameDurations.size() > kMaxLegacyFrames) {
      throw gw::HResultException(gw::kE_MediaNotFound, "DS_BaseSpriteProp: too many image frames in a version-1 block");
    }
    // A version-1 block stops here, after the frame-count check, so moduleImage, the flips,
    // staticGeometry and animationSpeed keep the values they already hold.
    return;
  }
  // Each later field is read only from the version that added it, so versions 2 and 3 skip all of
  // them.
  if (version >= 4) ar.Int32("moduleImage", moduleImage);
  if (version >= 5) {
    gw::ArchiveLoad(ar, "flipVertical", flipVertical);
    gw::ArchiveLoad(ar, "flipHorizontal", flipHorizontal);
  }
  if (version >= 6) gw::ArchiveLoad(ar, "staticGeometry", staticGeometry);
  if (version >= 7) gw::ArchiveSet(ar, "animationSpeed", animationSpeed);
}
