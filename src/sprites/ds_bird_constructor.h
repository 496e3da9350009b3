#pragma once
// Birds: fish that keep flying. After the fish's movement a bird whose vertical speed is
// below 0.7 x maxSpeedY is pushed downwards-positive, and one whose horizontal speed is
// below 0.7 x maxSpeedX gets a new one between 0.7 x maxSpeedX and maxSpeedX, keeping its
// direction.
//
// Block: "DS_BirdConstructor", uint32 version (1), then the complete "DS_FishConstructor"
// block (its own name and version).
#include "sprites/ds_fish_constructor.h"

class DS_BirdConstructor : public DS_FishConstructor {
 public:
  static constexpr uint32_t kFishBlockVersion = 1;

  DS_BirdConstructor() = default;
  DS_BirdConstructor(const DS_BirdConstructor& other) = default;
  ~DS_BirdConstructor() override;

  GW_DOC_CLASS_NAME(DS_BirdConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  void UpdateSprite(Sprite& sprite) override;
};
