#pragma once
// Scrolling text: static text whose picture moves inside its rectangle. Every frame the
// accumulator of the scroll direction moves by step / period (step: the sprite clock's
// frame step); its fraction f gives the shift of the picture, 3f - 1 for f > 0 and 3f + 1
// otherwise, so one unit of scroll carries the picture through three tile widths and
// jumps back by a whole number of tiles (invisible, the picture repeats). The accumulators
// return to 0 while the timeline is invisible.
//
// direction 0 / 1: along v (the second shift component), forwards / backwards; 2 / 3:
// along u, forwards / backwards; any other value: still (a negative one on the v axis).
// One copy of the picture covers tileWidth x tileHeight pixels of the sprite.
//
// Block: "DS_ScrollingTextConstructor", uint32 version (2), uint32 period, int32
// direction; v >= 2: float32 tileHeight, float32 tileWidth; then the
// "DS_StaticTextConstructor" block.
//
// Untrusted values: a period of 0 scrolls nothing; a tile size that is 0, negative or not
// a number counts as the sprite's own size; at most kMaxTiles copies per side.
#include "text/ds_static_text_constructor.h"

class DS_ScrollingTextConstructor final : public DS_StaticTextConstructor {
 public:
  static constexpr uint32_t kScrollBlockVersion = 2;
  static constexpr float kMaxTiles = 1024.0f;

  DS_ScrollingTextConstructor();
  DS_ScrollingTextConstructor(const DS_ScrollingTextConstructor& other);
  ~DS_ScrollingTextConstructor() override;

  GW_DOC_CLASS_NAME(DS_ScrollingTextConstructor)
  uint32_t CurrentVersion() const override { return kScrollBlockVersion; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The static text's update, then Scroll and the texture ranges.
  void UpdateSprite(Sprite& sprite) override;
  // Technique "ScrollText" with "Shift" and "Texture1"; answers true (the run-time object
  // draws). False without an effect or a picture.
  bool ApplyEffect(DS_ABRender& renderContext, ParticleGeomArray& sprites) override;

  // One frame of scrolling with the sprite clock's frame step.
  void Scroll();
  // The shift of an accumulator value: 3f - 1 for f > 0, else 3f + 1 (f its fraction).
  static float ShiftOf(float accumulator);

  // ---- Members, in stream order ----
  MediaParamT<unsigned> period{100};
  MediaParamT<int> direction{2};
  float tileHeight = 0;
  float tileWidth = 0;
  // Run time.
  float scrollX = 1.0f / 3.0f;
  float scrollY = 0;
  float shift[2] = {0, 0};

 private:
  // The sprite clock of the latest scroll step: a description with several sprites
  // scrolls once per frame, not once per sprite.
  float scrolledAt_ = -1;
};
