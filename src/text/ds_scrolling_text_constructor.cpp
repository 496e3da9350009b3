/*
 * Reads and writes the scrolling text's own fields ahead of the nested static text block, and each
 * frame turns the sprite clock into a picture shift that ApplyEffect hands to the effect.
 * UpdateSprite runs the static text's update, then Scroll, then sets the u and v texture ranges
 * from the tile sizes. Scroll moves the accumulators at most once per sprite-clock value and
 * always recomputes shift, so several sprites that share the description step it once per frame.
 */
#include "text/ds_scrolling_text_constructor.h"

#include <cmath>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"

namespace {

// The timeline state in which the accumulators are held at 0.
constexpr int kInvisible = 1;

// Copies of the picture along a side of `size` pixels with tiles of `tile` pixels.
float Repeats(unsigned size, float tile) {
  // The negated test also catches NaN, so such a tile gives one copy across the side.
  if (!(tile > 0) || !std::isfinite(tile)) return 1.0f;
  const float r = static_cast<float>(size) / tile;
  // Size 200 with tile 50 gives 4 copies; tile 0.01 would give 20000, which is cut to kMaxTiles.
  return r < DS_ScrollingTextConstructor::kMaxTiles ? r : DS_ScrollingTextConstructor::kMaxTiles;
}

// The fraction of `a` with the sign of `a` (a - trunc(a)); 0 for a value that is not finite.
float Fraction(float a) { return std::isfinite(a) ? a - std::trunc(a) : 0.0f; }

}  // namespace

DS_ScrollingTextConstructor::DS_ScrollingTextConstructor() = default;

DS_ScrollingTextConstructor::DS_ScrollingTextConstructor(const DS_ScrollingTextConstructor& other)
    : DS_StaticTextConstructor(other),
      period(other.period),
      direction(other.direction),
      tileHeight(other.tileHeight),
      tileWidth(other.tileWidth),
      scrollX(other.scrollX),
      scrollY(other.scrollY),
      shift{other.shift[0], other.shift[1]},
      scrolledAt_(other.scrolledAt_) {}

DS_ScrollingTextConstructor::~DS_ScrollingTextConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_ScrollingTextConstructor::Clone() const {
  return std::make_unique<DS_ScrollingTextConstructor>(*this);
}

void DS_ScrollingTextConstructor::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "period", period);
  gw::ArchiveLoad(ar, "direction", direction);
  if (version >= 2) {
    ar.Float("tileHeight", tileHeight);
    ar.Float("tileWidth", tileWidth);
  } else if (ar.IsReading()) {
    // Older streams carry no tile sizes, and 0 makes each side one copy of the picture.
    tileHeight = tileWidth = 0;
  }
  SerializeTextBlock(ar);
}

float DS_ScrollingTextConstructor::ShiftOf(float accumulator) {
  const float f = Fraction(accumulator);
  // Accumulator 0.25 gives -0.25 and -0.25 gives 0.25, while exactly 0 gives 1; f just above 0
  // gives about -1 and f just below 1 gives about 2.
  return f > 0 ? 3 * f - 1 : 3 * f + 1;
}

void DS_ScrollingTextConstructor::Scroll() {
  const float p = static_cast<float>(period.Value());
  if (Timeline().CurrentState() == kInvisible) {
    scrollX = scrollY = 0;
  } else if (p > 0 && spriteClock != scrolledAt_) {
    scrolledAt_ = spriteClock;
    // With frameStep 1 and period 100, each frame adds 0.01, so one unit of scroll takes 100
    // frames.
    const float d = frameStep / p;
    switch (direction.Value()) {
      case 0: scrollY += d; break;
      case 1: scrollY -= d; break;
      case 2: scrollX += d; break;
      case 3: scrollX -= d; break;
      default: break;
    }
    // Only the fraction matters; keeping just it holds the precision of a long show.
    scrollX = Fraction(scrollX);
    scrollY = Fraction(scrollY);
  }
  // Directions 0 and 1, and any negative value, shift along v; any value from 2 up shifts along u,
  // although values above 3 never move the accumulator.
  if (direction.Value() < 2) {
    shift[0] = 0;
    shift[1] = ShiftOf(scrollY);
  } else {
    shift[1] = 0;
    shift[0] = ShiftOf(scrollX);
  }
}

void DS_ScrollingTextConstructor::UpdateSprite(Sprite& s) {
  DS_StaticTextConstructor::UpdateSprite(s);
  Scroll();
  s.uRange[0] = 0;
  s.uRange[1] = Repeats(width.Value(), tileWidth);
  s.vRange[0] = 0;
  s.vRange[1] = Repeats(height.Value(), tileHeight);
}

bool DS_ScrollingTextConstructor::ApplyEffect(DS_ABRender& /*renderContext*/, ParticleGeomArray& /*sprites*/) {
  gw::effect::Effect* fx = Effect().get();
  if (fx == nullptr || textTexture == nullptr) return false;
  fx->SetTechnique("ScrollText");
  fx->SetFloatArray("Shift", shift, 2);
  fx->SetTexture("Texture1", textTexture);
  return true;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_ScrollingTextConstructor)
