#pragma once
// An area effect with a direction handle: `amount` (meaning per kind) and `angle` in
// degrees, from which `direction` = (cos a, -sin a, 0, 0) follows (angle 90 points up on
// the screen, 270 down).
//
// Block: "DS_DirectionBased", uint32 version (1, not examined), uint32 amount (Set),
// uint32 angle (loaded), then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"
#include "params/media_control_list.h"

class DS_DirectionBased : public DS_FX_Constructor {
 public:
  static constexpr uint32_t kDirectionBlockVersion = 1;

  ~DS_DirectionBased() override;

  const gw::Vec4& Direction() const { return direction_; }

  UINTSclaleTo<float> amount{0, 1.0f};
  MediaParamT<unsigned> angle{0};

 protected:
  DS_DirectionBased();
  DS_DirectionBased(const DS_DirectionBased& other);

  void SerializeDirectionBlock(gw::Archive& ar);
  // (1, 0, 0, 0) rotated about z by (360 - angle) degrees.
  void ComputeDirection();

 private:
  gw::Vec4 direction_{1, 0, 0, 0};
  // After the parameters it watches, so it goes first.
  MediaControlList<DS_DirectionBased> controls_{this};
};
