#pragma once
// Travelling waves: the picture pushed back and forth by a sine wave running along
// `waveAngle`; with `crossWaves` the push is along the wave (compression), else across it.
// The amplitude follows the timeline intensity.
//
// Block (version 1): "DS_WavesFX", uint32 version, uint32 amplitude, wavelength (Set),
// uint32 waveAngle, int32 crossWaves (loaded), then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"
#include "params/media_control_list.h"

class DS_WavesFX final : public DS_FX_Constructor {
 public:
  DS_WavesFX();
  DS_WavesFX(const DS_WavesFX& other);
  ~DS_WavesFX() override;

  GW_DOC_CLASS_NAME(DS_WavesFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  void RenderEffect(DS_ABRender& renderContext) override;

  // With R = rotation about z by (360 - waveAngle) degrees: (1, 0, 0, 0) x R, and
  // (-1, 0, 0, 0) x R with crossWaves, else (0, 1, 0, 0) x R.
  const gw::Vec4& WaveDirection() const { return waveDirection_; }
  const gw::Vec4& WaveNormal() const { return waveNormal_; }

  UINTSclaleTo<float> amplitude{50, 0.00025f};
  UINTSclaleTo<float> wavelength{50, 0.0005f, 0.001f};
  MediaParamT<unsigned> waveAngle{0};
  MediaParamT<int> crossWaves{0};

 private:
  void ComputeVectors();

  gw::Vec4 waveDirection_;
  gw::Vec4 waveNormal_;
  MediaControlList<DS_WavesFX> controls_{this};
};
