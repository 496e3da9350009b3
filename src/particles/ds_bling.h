#pragma once
// Sparkles painted over the picture that flash: every spot grows from nothing to its full
// size and shrinks again (its flash life), over and over, each at its own point of the
// flash, while the whole sparkle slowly turns. A spot is drawn twice, in layer 0 with
// `color2` and texture set 0 (the halo) and in layer 1 with `color` and texture set 1 (the
// flash), joined in the render target and composed by the blend mode.
//
// Block: "DS_Bling", uint32 version (2), uint32 clock (Set), uint32 shrinkTime (Set),
// uint32 growTime (Set) (the shrink time comes first), v >= 2: uint32 spinClock (Set),
// uint32 minimumSize (Set); then the DS_AirBrush block.
//
// Spot values: property 2 (alpha) its opacity, property 6 its size factor, property 9 its
// own turn in radians; properties 0 and 1 (life and size) run the flash.
#include "params/time_param.h"
#include "particles/ds_air_brush.h"

class DS_Bling final : public DS_AirBrush {
 public:
  // The shortest grow and shrink times used: a zero time would be a division by zero.
  static constexpr float kMinPhase = 0.01f;

  DS_Bling() = default;
  DS_Bling(const DS_Bling& other);
  ~DS_Bling() override;

  GW_DOC_CLASS_NAME(DS_Bling)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding, two layers; every stored spot starts a flash at a random point of
  // it (as a new spot does), so spots read from a show flash too, out of step.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // Both clocks advance; every spot's flash runs with the first clock's step, and a spot
  // whose flash has ended starts a new one; then both layers are filled.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Layers 0 and 1 joined in the render target ("JoinMask"), then composed.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // A spot with its flash life, advanced by ten steps of 0.1 x T x rand() / 32767 so that
  // it starts at a random point of its flash.
  void AddSpot(const D3DXVECTOR3& point) override;
  // Replaces the spot's processes by a fresh flash: life 0, size 0, PLifeConst(1 / T),
  // PSteady(size, life 0 .. T1 / T, +1 / T1), PSteady(size, life T1 / T .. 1, -1 / T2)
  // with T1 the grow time, T2 the shrink time and T = T1 + T2.
  void StartFlash(Particle& spot) const;
  // Seconds of the grow and shrink phases as used (at least kMinPhase each).
  float GrowSeconds() const;
  float ShrinkSeconds() const;

  // ---- Members (stream order: clock, shrinkTime, growTime, spinClock, minimumSize) ----
  MediaSpeedParam clock{50, 0.02f};      // the flashes' clock (50 = real time)
  TimeParam growTime{40};                // seconds from nothing to full size
  TimeParam shrinkTime{60};              // seconds from full size back to the smallest
  MediaSpeedParam spinClock{0, 0.02f};   // turn of every spot, radians per second
  UINTSclaleTo<float> minimumSize{0, 0.01f};  // the smallest size a flash shrinks to (0 .. 1)

 private:
  void Fill(DS_ParticlesObj& particlesObj);
  void StartAtRandomPoint(Particle& spot) const;
};
