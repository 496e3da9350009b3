#pragma once
// A generator of painted spots (sparkles, twinkling stars, auroras): spots are painted in
// an editor and stored with the object; each keeps its position and all ten properties and
// lives as long as the object. They are drawn as turned quads in layer 0.
//
// Block: "DS_AirBrush", uint32 version (3), uint32 spotSize,
//   v >= 2: uint32 count; per spot: float32 x, y, z, uint32 n, then n times float32
//           property[i] and, from version 3, float32 property[5 + i] (below version 3
//           property[9] = 0); written with n = 5;
//   v 1:    uint32 count; per spot float32 x, y, z (default properties);
// then the DS_TexParticleGenerator block.
#include <cstdint>

#include "particles/ds_tex_particle_generator.h"

class DS_AirBrush : public DS_TexParticleGenerator {
 public:
  static constexpr uint32_t kAirBrushBlockVersion = 3;
  // The most spots one object keeps (one layer's worth); a stream holding more is refused.
  static constexpr uint32_t kMaxSpots = 65536;

  ~DS_AirBrush() override;

  bool FlagQuery() const override { return false; }
  // Spots never move by themselves.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override {}
  // The base binding, then one layer with the spots (FillSpots).
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // Layer 0 with the blend mode and the current frame of texture set 0.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // 25: a spot at `point` (its previous position the same), then FillSpots.
  virtual void AddSpot(const D3DXVECTOR3& point);
  // Layer 0 sized to the spots; spot i as RotatedParticleQuad(color, spot, i, spotSize,
  // spotAspect x spotSize, 1). Nothing without a bound run-time object.
  void FillSpots() { FillSpots(1.0f); }
  // The same with every spot's opacity times `alphaScale` (kinds that fade with their
  // timeline pass its intensity).
  void FillSpots(float alphaScale);

  MediaParamT<unsigned> spotSize{0};  // spot width in pixels
  float spotAspect = 1.0f;            // spot height = width x spotAspect
  ParticleList spots;

 protected:
  DS_AirBrush() = default;
  DS_AirBrush(const DS_AirBrush& other);

  void SerializeAirBrushBlock(gw::Archive& ar);

 private:
  void SerializeAirBrushFields(gw::Archive& ar, uint32_t version);
};
