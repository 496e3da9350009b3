#pragma once
// Ghosts: fish that haunt. They wander and turn as fish do; their opacity follows the
// timeline (phase = intensity, and the fade of every sprite on top), and while the
// timeline is invisible every ghost is placed anew, so each appearance starts elsewhere.
//
// Defaults: speeds 50 and 50 px/s, phase rate 0.66, size factors 1 ... 1, 50 sprites.
//
// Block: "DS_GhostConstructor", uint32 version (2), no fields of its own, then the
// complete "DS_FishConstructor" block (its own name and version).
#include "sprites/ds_fish_constructor.h"

class DS_GhostConstructor : public DS_FishConstructor {
 public:
  static constexpr uint32_t kFishBlockVersion = 1;

  DS_GhostConstructor();
  DS_GhostConstructor(const DS_GhostConstructor& other) = default;
  ~DS_GhostConstructor() override;

  GW_DOC_CLASS_NAME(DS_GhostConstructor)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The fish's placement, then a random phase.
  void InitSprite(Sprite& sprite) override;
  // The fish's movement; placed anew while the timeline is invisible; phase = intensity.
  void UpdateSprite(Sprite& sprite) override;
};
