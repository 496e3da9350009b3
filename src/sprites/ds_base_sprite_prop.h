#pragma once
// The sprite properties every sprite kind shares (count, size, opacity, colour, images,
// frame animation) and the per-sprite operations each kind overrides. The run-time object
// is a sprite array (DS_SpriteArrayObj) that calls InitSprite on each new sprite and
// UpdateSprite on every sprite once per frame.
//
// Block: "DS_BaseSpriteProp", uint32 version (7). Unlike most blocks it starts with its
// base, the "DS_ViewObjCtrl" block; then
//   uint32 spriteCount; v < 3: uint32 clockSpeed (it moved to the base block later);
//   uint32 spriteSize; uint32 transparency (Set); int32 additive; uint32 color;
//   float32 phaseRate, phaseMin, phaseMax, sizeMin, sizeMax;
//   v == 1: int32 count + that many image names, string second image name;
//   v >= 2: image, secondImage (file links);
//   uint32 frameLayout, float32 frameLayoutValue; uint32 frameCount; float32 frameRate;
//   bool8 sheet;
//   v == 1: int32 count + that many float32 frame durations, and the block ends;
//   v >= 4: int32 moduleImage; v >= 5: int32 flipVertical, int32 flipHorizontal;
//   v >= 6: int32 staticGeometry; v >= 7: uint32 animationSpeed (Set).
// Fields an older version lacks keep their defaults; writing produces version 7.
//
// Operations appended to DS_ViewObjCtrl's: 21 InitSprite, 22 UpdateSprite, 23 NextFrame,
// 24 SpriteCount, 25 FadeColor.
#include <cstdint>
#include <vector>

#include "doc/store/ds_image_file_link.h"
#include "params/media_color.h"
#include "params/media_speed_param.h"
#include "params/uints_sclale_to.h"
#include "sprites/ds_view_obj_ctrl.h"
#include "sprites/sprite.h"

class DS_BaseSpriteProp : public DS_ViewObjCtrl {
 public:
  static constexpr uint32_t kSpriteBlockVersion = 7;
  // Sprites are drawn with 16-bit indices, four vertices each: more cannot be addressed.
  static constexpr uint32_t kMaxSprites = 16384;
  // Image names and frame durations a version-1 block may carry (a sequence of the
  // shows this format comes from has a few hundred frames).
  static constexpr uint32_t kMaxLegacyFrames = 4096;

  ~DS_BaseSpriteProp() override;

  // {image, moduleImage, 0, 1 / frameCount} (a frame count of 0 counts as 1).
  gw::ObjectTextureInfo GetTextureInfo() const override;

  // Places a new sprite. Default: nothing.
  virtual void InitSprite(Sprite& sprite) {}
  // Moves a sprite once per frame. Default: nothing.
  virtual void UpdateSprite(Sprite& sprite) {}
  // The sheet frame after i: (i + 1) mod frameCount (0 for a frame count of 0).
  virtual uint32_t NextFrame(uint32_t i) const;
  // The value of spriteCount.
  virtual uint32_t SpriteCount() const { return spriteCount.Value(); }
  // c (0xAARRGGBB) with its alpha byte a replaced by trunc(I x a), I the timeline intensity.
  virtual uint32_t FadeColor(uint32_t c) const;

  // ---- Per-sprite helpers the kinds use ----
  // c = (sizeFactor x size) x 0.5; aspect < 1: halfWidth = c, halfHeight = aspect x c;
  // otherwise halfHeight = c, halfWidth = c / aspect.
  void SetSize(Sprite& sprite, float size) const;
  // spriteColor = trunc(opacity x phase) in the top byte, then red, green, blue of color.
  void SpriteColor(Sprite& sprite) const;
  // phase += frameStep x phaseVelocity, bouncing between phaseMin and phaseMax; `reinit`
  // places the sprite anew when it falls below phaseMin.
  void OscillatePhase(Sprite& sprite, bool reinit);
  // Whether the sprite lies wholly beyond an edge of the placement range...
  bool OutLeft(const Sprite& s) const;
  bool OutRight(const Sprite& s) const;
  bool OutTop(const Sprite& s) const;
  bool OutBottom(const Sprite& s) const;
  // ... or crosses it.
  bool TouchesLeft(const Sprite& s) const;
  bool TouchesRight(const Sprite& s) const;
  bool TouchesTop(const Sprite& s) const;
  bool TouchesBottom(const Sprite& s) const;

  // The sprites' base opacity byte (255 at transparency 0, 0 at 100).
  uint8_t Opacity() const { return transparency.Scaled(); }

  // ---- Members, in stream order ----
  MediaParamT<unsigned> spriteCount{1};
  MediaParamT<unsigned> spriteSize{0};  // a sprite's longer side in pixels
  UINTSclaleTo<unsigned char> transparency{0, -2.55f, 255.0f};  // percent
  MediaParamT<int> additive{0};  // non-zero adds the sprites to the scene
  MediaColor color{0xFFFFFF};
  float phaseRate = 0, phaseMin = 0, phaseMax = 1;
  float sizeMin = 1, sizeMax = 1;
  DS_ImageFileLink image;        // one picture, an image sequence or a sheet of frames
  DS_ImageFileLink secondImage;  // optional, drawn in a second pass
  uint32_t frameLayout = 1;      // stored and copied; no playback use
  float frameLayoutValue = 0;    // stored and copied; no playback use
  uint32_t frameCount = 1;       // frames side by side in a sheet
  float frameRate = 0;           // sheet frames per second of sprite clock
  bool sheet = false;
  int32_t moduleImage = 0;  // 1: image is a module image sequence
  MediaParamT<int> flipVertical{0};
  MediaParamT<int> flipHorizontal{0};
  MediaParamT<int> staticGeometry{0};  // vertices rewritten only when the sequence frame changes
  // Version-1 streams carried the images themselves; converted once (PrepareImages).
  std::vector<ds_string> legacyImageNames;
  ds_string legacySecondImageName;
  std::vector<float> legacyFrameDurations;
  MediaSpeedParam animationSpeed{100, 0.01f};  // its position drives image-sequence frames

 protected:
  DS_BaseSpriteProp() = default;
  // Copies every field, the legacy lists and the animation clock included.
  DS_BaseSpriteProp(const DS_BaseSpriteProp& other);

  void SerializeSpriteBlock(gw::Archive& ar);

 private:
  void SerializeSpriteFields(gw::Archive& ar, uint32_t version);
};
