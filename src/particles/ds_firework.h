#pragma once
// Fireworks: shells fly out from `position` in random directions and leave trails of
// sparks that drift, grow and fade. The shells are the generator's emitters, the sparks
// its particles; both are drawn as sparks, once bright (layer 0, `color`) and once as glow
// (layer 1, `color2`, glowFactor times larger), through the two-layer glow pass.
//
// Launching follows the timeline: always visible (mode 0), one shell of 0.5 s every
// 0.5 / shellCount seconds of the origin clock; otherwise shellCount shells at once each
// time the object becomes visible, living as long as one visible appearance.
//
// The kinds' block: uint32 shellCount, sparkSize, shellSpeed, glowFactor, then the origin
// fields (uint32 originLife, originRate, originExtra, originDirection, originClock,
// float32 x, y, z position) and the DS_TexParticleGenerator block.
//
// Inherited settings: lifetime in hundredths of a second (a spark's life), rate x2 + 1
// (sparks per second along each shell), size x0.1 (how much a spark grows over its life),
// speed (a spark's largest drift, pixels per second).
#include "particles/ds_particle_origin_generator.h"

class DS_Firework : public DS_ParticleOriginGenerator {
 public:
  // The most shells one launch makes (and the most alive at once).
  static constexpr uint32_t kMaxShells = 1024;
  // The shortest life a shell or spark is given, seconds (a life of 0 would divide by 0).
  static constexpr float kShortestLife = 0.01f;

  ~DS_Firework() override;

  // The glow pass lays its own copy of the scene over the screen, so it must be given the
  // scene drawn so far (the picture alone would hide the objects drawn before it).
  bool NeedsSceneTexture() const override { return true; }
  // The base binding, the render target, no shells (those read are dropped), two layers.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // Origin clock; shells and sparks run; sparks along the shells; launching; the fill.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // The two-layer glow pass with the current frame of texture set 0.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;
  // The timeline's reset; the next visible phase launches again.
  void RestartTimeline() override;

  // Launching at origin-clock time `clock` (see the header comment).
  void Launch(float clock);
  // A new shell at `position` living `life` seconds (added to the emitters).
  virtual void LaunchShell(float life) = 0;

  // The next launch time of the always-visible mode, and the launch switch of the others.
  float NextLaunchTime() const { return nextLaunch_; }
  bool LaunchArmed() const { return armed_; }

  // ---- Members (stream order; the origin fields follow) ----
  MediaParamT<unsigned> shellCount{0};
  MediaParamT<unsigned> sparkSize{0};                // pixels
  UINTSclaleTo<float> shellSpeed{0, 4.0f};           // pixels per second
  UINTSclaleTo<float> glowFactor{0, 0.04f, 1.0f};    // glow quads relative to the sparks

 protected:
  DS_Firework();
  DS_Firework(const DS_Firework& other);

  void SerializeFireworkFields(gw::Archive& ar);

 private:
  void Fill(DS_ParticlesObj& particlesObj);

  float nextLaunch_ = 0;
  bool armed_ = true;
};
