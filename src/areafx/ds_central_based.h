#pragma once
// An area effect with a centre handle in picture pixels, by default the picture centre of
// the current screen view.
//
// Block: "DS_CentralBased", uint32 version (1), three float32 center (loaded), then the
// DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"

class DS_CentralBased : public DS_FX_Constructor {
 public:
  static constexpr uint32_t kCentralBlockVersion = 1;

  ~DS_CentralBased() override;

  // SetCommonParameters, then "Center" = (center.x / W, center.y / H) with the picture
  // size of the current screen view.
  void SetCenterParameter(DS_ABRender& renderContext);

  MediaParamT<D3DXVECTOR3> center;

 protected:
  DS_CentralBased();
  DS_CentralBased(const DS_CentralBased& other);

  void SerializeCentralBlock(gw::Archive& ar);
};
