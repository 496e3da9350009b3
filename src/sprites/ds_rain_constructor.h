#pragma once
// Rain: a flow of streaks falling straight down by default, fast, each drop with its own
// brightness and a size (and so speed) between half and full.
//
// Defaults beyond the flow's: flowAngle 270 (down), flowSpeed 2000, orientationMode 1
// (drops turned to the flow; the picture's long side is its V axis), sizeMin 0.5,
// sizeMax 1.0, the built-in raindrop picture.
//
// A drop's brightness (0 ... 1, drawn when it is placed) is kept apart from its phase,
// which belongs to the edge controls: a drop fades out and in by its phase, and shows
// with brightness x phase. (Holding the phase at 1 while the edge controls look at it
// would keep a wrapping drop fading out for ever, below the picture.)
//
// Block: "DS_RainConstructor", uint32 version (1), no fields, then the
// "DS_FlowConstructor" block.
#include "sprites/ds_flow_constructor.h"

class DS_RainConstructor final : public DS_FlowConstructor {
 public:
  // The built-in raindrop picture (module "common_res.dll").
  static constexpr int32_t kRaindropPicture = 153;

  DS_RainConstructor();
  DS_RainConstructor(const DS_RainConstructor& other) = default;
  ~DS_RainConstructor() override;

  GW_DOC_CLASS_NAME(DS_RainConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The flow's placement, a brightness, axes turned by a further 3 pi / 2 in mode 1.
  void InitSprite(Sprite& sprite) override;
  // The flow's step; the colour from brightness x phase.
  void UpdateSprite(Sprite& sprite) override;

  // A drop's brightness (kept in direction.z, which no edge control or restart touches).
  static float Brightness(const Sprite& s) { return s.direction.z; }

 private:
  // spriteColor with alpha trunc(opacity x brightness x phase).
  void DropColor(Sprite& s) const;
};
