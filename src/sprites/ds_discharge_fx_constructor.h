#pragma once
// A glowing, crackling electric discharge between two points. The path from
// `dischargeStart` to `dischargeEnd` is a chain of spriteCount segments, one sprite each;
// every segment is bent at random by up to `jitter`, and the last always ends at
// `dischargeEnd`. Every 0.1 s of sprite clock a new path is built and the sprites morph
// from the previous path towards it at `morphRate`; their picture flips between its two
// halves every `flickerInterval` seconds, so the bolt crackles. Drawn with a glow
// (DS_GlowEffectCtrl).
//
//        start                                          end
//          o==[cap|  segment 0 ]==[ segment 1 ]==[ segment 2 |cap]==o
//   u:      0   0.195       0.805  0.195  0.805   0.195   0.805  1
//   v: one half of the picture (0 ... 0.5 or 0.5 ... 1), either way up
//
// Pictures (module "common_res.dll"): 98 (a thin bolt, picture 0) or 95 (a thicker,
// forked one, any other picture value); the halo 96 unless the show names another second
// image; effect 97.
//
// Block: "DS_DischargeFXConstructor", uint32 version (1), dischargeStart and
// dischargeEnd (3 x float32 each), uint32 jitter (Set), int32 picture, uint32
// flickerInterval (Set), uint32 morphRate (Set), then the "DS_GlowEffectCtrl" block.
#include <cstdint>
#include <vector>

#include "sprites/ds_glow_effect_ctrl.h"

class DS_DischargeFXConstructor final : public DS_GlowEffectCtrl {
 public:
  static constexpr int32_t kEffect = 97;
  static constexpr int32_t kThickPicture = 95;
  static constexpr int32_t kHaloPicture = 96;
  static constexpr int32_t kThinPicture = 98;
  // Segments a path holds at most; sprites beyond them are not drawn.
  static constexpr uint32_t kMaxSegments = 512;
  // Endpoint coordinates are held within this many pixels of the origin.
  static constexpr float kMaxCoordinate = 1.0e6f;

  struct Segment {
    D3DXVECTOR3 centre;
    D3DXVECTOR3 direction;  // unit
    D3DXVECTOR3 normal;     // unit, across the whole path
    float length = 0;
  };

  DS_DischargeFXConstructor();
  DS_DischargeFXConstructor(const DS_DischargeFXConstructor& other) = default;
  ~DS_DischargeFXConstructor() override;

  GW_DOC_CLASS_NAME(DS_DischargeFXConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The glow's effect and textures with `image` chosen by `picture`; endpoints that
  // coincide (a discharge nobody placed) become (100, 100) and 100 pixels in from the
  // bottom-right corner of the range, and both paths are built for them.
  void LoadEffect() override;
  // Builds both paths anew.
  void InitSprite(Sprite& sprite) override;
  // Every 0.1 s of sprite clock: the new path becomes the old one and a new one is built.
  void FrameHook() override;
  // The sprite of the next segment, morphed between the paths, flickering.
  void UpdateSprite(Sprite& sprite) override;

  // A path of `count` segments from the current endpoints.
  std::vector<Segment> BuildPath(uint32_t count) const;
  const std::vector<Segment>& OldPath() const { return oldPath_; }
  const std::vector<Segment>& NewPath() const { return newPath_; }

  MediaParamT<D3DXVECTOR3> dischargeStart;
  MediaParamT<D3DXVECTOR3> dischargeEnd;
  UINTSclaleTo<float> jitter{50, 0.01f};
  MediaParamT<int> picture{0};
  UINTSclaleTo<float> flickerInterval{100, -0.001f, 0.1f};  // seconds; 0 by default
  UINTSclaleTo<float> morphRate{50, 0.1f};

 private:
  uint32_t PathSegments() const;
  void BuildBothPaths();

  std::vector<Segment> oldPath_;
  std::vector<Segment> newPath_;
  float lastRebuild_ = 0;
  uint32_t counter_ = 0;
};
