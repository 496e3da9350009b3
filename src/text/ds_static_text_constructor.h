#pragma once
// Static text: one sprite at `position`, `width` x `height` pixels, showing the finished
// picture of the text that the show carries among its GUID images (keyed by `imageGuid`).
// Nothing is laid out or rasterised during playback: the text and its font travel with
// the object only so that the picture can be made again when the show is edited.
//
// Block: "DS_StaticTextConstructor", uint32 version (3), int32 extra1, int32 extra2,
// string text, font (int32 height, uint32 weight, int32 third value, string face);
// v < 2: four uint32 legacy timings in milliseconds (fade-in, fade-out, visible, hidden),
// which replace the timeline read with the base block; v > 2: GUID string imageGuid,
// string imageName, bool8 imageFlag; then the "DS_StatBaseFXCtrl" block.
//
// Drawn by the text effect (built-in effect 170), technique "CommonVretexColor": the
// picture ("Texture1") times the vertex colour, so the timeline fades it.
#include <cstdint>

#include "base/ds_string.h"
#include "doc/guid.h"
#include "params/font_media_param.h"
#include "platform/gfx/resources.h"
#include "sprites/ds_stat_base_fx_ctrl.h"

class DS_StaticTextConstructor : public DS_StatBaseFXCtrl {
 public:
  static constexpr uint32_t kTextBlockVersion = 3;
  // The built-in text effect (module "common_res.dll").
  static constexpr int32_t kTextEffect = 170;

  DS_StaticTextConstructor();
  // Copies every member; the copy shares the picture.
  DS_StaticTextConstructor(const DS_StaticTextConstructor& other);
  ~DS_StaticTextConstructor() override;

  GW_DOC_CLASS_NAME(DS_StaticTextConstructor)
  uint32_t CurrentVersion() const override { return kTextBlockVersion; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The effect, then the picture of `imageGuid` from the current store (none when the
  // store has no such image).
  void LoadEffect() override;
  void InitSprite(Sprite& sprite) override;
  // Centre = position, half sizes = width / 2 and height / 2, the sprite colour.
  void UpdateSprite(Sprite& sprite) override;
  // Draws the sprite with "CommonVretexColor" itself and answers false. Without an effect
  // or a picture nothing is drawn.
  bool ApplyEffect(DS_ABRender& renderContext, ParticleGeomArray& sprites) override;

  // ---- Members, in stream order ----
  MediaParamT<int> extra1{0};  // stored, not used in playback
  MediaParamT<int> extra2{0};
  MediaParamT<ds_string> text{ds_string{}};
  FontMediaParam font;
  gw::Guid imageGuid;  // a new GUID per new object
  ds_string imageName;
  bool imageFlag = true;
  // Run time: the picture, taken from the store by LoadEffect.
  gw::gfx::TexturePtr textTexture;

 protected:
  // The static text's block as a base block (name and version first).
  void SerializeTextBlock(gw::Archive& ar);

 private:
  void SerializeTextFields(gw::Archive& ar, uint32_t version);
};
