#pragma once
// The description base of every particle effect: two ordered lists of particles (the
// emitters, points that move and leave particles behind, and the live particles), the
// processes that run them every frame, emission along the emitters, and the run-time
// object (DS_ParticlesObj) whose quad layers the kinds fill and draw.
//
// How a kind plugs in: derive (usually from DS_TexParticleGenerator or a generator of
// particles/generators), set its defaults and scales in its constructor, Serialize its own
// block then its base's, Clone with its copy constructor, and implement BindResources
// (call the base, then size the layers), Update (call the base, then emit and fill) and
// Draw.
//
// Stream block (inside the kinds' blocks):
//   "DS_ParticleGenerator", uint32 v (3),
//   v >= 2: uint32 count, count x (float32 x, y, z) emitters,
//   v >= 3: uint32 lifetime, rate, size, speed, int32 emitting
//           (below: 20, 30, 0, 0, 0),
//   then the "DS_ABObj_Constructor" block.
//
// Operations appended to DS_ABObj_Constructor's (Clone keeps the base's slot):
//   19 Draw  20 Update  21 BindResources  22 HitTest  23 NeedsSceneTexture  24 InitParticle
#include <cstdint>
#include <memory>

#include "objects/ds_abobj_constructor.h"
#include "params/media_speed_param.h"
#include "params/per_second_counter.h"
#include "params/uints_sclale_to.h"
#include "particles/particle.h"

class DS_ABRender;
class DS_ParticlesObj;

class DS_ParticleGenerator : public DS_ABObj_Constructor {
 public:
  static constexpr uint32_t kGeneratorBlockVersion = 3;
  // The most particles (and the most emitters) one generator keeps alive: emission stops
  // while a list is full, and a stream holding more emitters is refused.
  static constexpr size_t kMaxParticles = 65536;

  ~DS_ParticleGenerator() override;

  // A DS_ParticlesObj around Clone(); it binds the clone's resources as it is made.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // Fills the layers and draws them.
  virtual void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) = 0;
  // Base: the clock advances with the object time (a step of at most 0.2 s, times the
  // speed factor), then the emitters' and the particles' processes run with its step.
  virtual void Update(float objectTime, DS_ParticlesObj& particlesObj);
  // Fetches textures and effect and sizes the layers.
  virtual void BindResources(DS_ParticlesObj& particlesObj) = 0;
  // No generator answers true.
  virtual bool HitTest(const POINT& point) const { return false; }
  virtual bool NeedsSceneTexture() const { return false; }
  // Base: alpha from the emitter; PAgeConst(lifetime); PFade(alpha, age 0 .. lifetime,
  // -1); PKinetic(RandomSpatialDirection(randf(0, 1) x speed), no acceleration).
  virtual void InitParticle(Particle& newParticle, const Particle& emitter);

  // Emits along every emitter's movement since the last pass: count = trunc(rate x
  // (time - last emission time)); a non-zero count moves the last emission time to `time`,
  // otherwise the fraction accumulates. With `emitting` on and count > 0, each emitter
  // leaves count particles evenly between its previous and its current position (neither
  // end gets one), in emitter order; then every emitter's previous position = position.
  void EmitAlongEmitters(float time);

  // The step of the latest Update (scaled seconds) and the accumulated clock.
  float Step() const { return timeSpeed.Step(); }
  float Clock() const { return timeSpeed.Position(); }

  // ---- Members (the stream's, then the run-time lists) ----
  UINTSclaleTo<float> lifetime{20, 1.0f};  // particle lifetime, seconds
  PerSecondCounter rate{30, 1.0f};         // particles per second; keeps the last emission time
  UINTSclaleTo<float> size{0, 1.0f};       // particle size; meaning fixed by each kind
  UINTSclaleTo<float> speed{0, 1.0f};      // maximum initial speed, pixels per second
  MediaParamT<int> emitting{0};            // 0: no emission
  MediaSpeedParam timeSpeed{50, 0.02f};    // the object's own clock (50 = real time)
  ParticleList emitters;
  ParticleList particles;

 protected:
  DS_ParticleGenerator() = default;
  DS_ParticleGenerator(const DS_ParticleGenerator& other);

  // The common generator block, where the kind's layout puts it.
  void SerializeGeneratorBlock(gw::Archive& ar);

 private:
  void SerializeGeneratorFields(gw::Archive& ar, uint32_t version);
};
