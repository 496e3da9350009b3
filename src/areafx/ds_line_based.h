#pragma once
// An area effect with a centre and a line through it. When resources are bound, the line
// along the direction d and the line across it (along the normal n) are derived in
// normalised picture coordinates as (a, b, c) with a x + b y + c = 0 and a^2 + b^2 = 1.
//
// Block (in place of the DS_CentralBased block): "DS_LineBased", uint32 version (1),
// uint32 lineDirection angle (loaded), three float32 center (loaded), then the
// DS_FX_Constructor block.
#include <array>

#include "areafx/ds_central_based.h"
#include "params/media_direction.h"

class DS_LineBased : public DS_CentralBased {
 public:
  static constexpr uint32_t kLineBlockVersion = 1;

  ~DS_LineBased() override;

  // The base's binding, then the two lines.
  void BindResources(const gw::PaintSurface* surface) override;
  // SetCenterParameter, then "Ln", "Lt" (the lines), "t" and "n" (unit vectors of the
  // normal and the direction in normalised picture coordinates, y flipped).
  void SetLineParameters(DS_ABRender& renderContext);
  // The lines from `center` and `lineDirection` with the picture size of the view.
  void ComputeLines();

  const std::array<float, 3>& LineAlong() const { return lineAlong_; }
  const std::array<float, 3>& LineAcross() const { return lineAcross_; }

  MediaDirection lineDirection;

 protected:
  DS_LineBased();
  DS_LineBased(const DS_LineBased& other);

  void SerializeLineBlock(gw::Archive& ar);

 private:
  std::array<float, 3> lineAlong_{};
  std::array<float, 3> lineAcross_{};
};
