#pragma once
// The constant and self-advancing particle processes. Property indices are those of
// Particle (0 life, 1 size, 2 alpha, 3 age, 4 angle, 5..9 spare); an index outside 0..9
// (a process made from bad data) changes nothing.
#include <memory>

#include "particles/p_process.h"
#include "particles/particle.h"

// life += rate x step; lives while life < 1. A lifetime L is rate 1 / L.
class PLifeConst final : public PProcess {
 public:
  explicit PLifeConst(float rate) : rate(rate) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PLifeConst>(*this); }
  float rate;  // life per second
};

// age += step; lives while age < maxAge (reaching maxAge exactly is death).
class PAgeConst final : public PProcess {
 public:
  explicit PAgeConst(float maxAge) : maxAge(maxAge) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PAgeConst>(*this); }
  float maxAge;  // seconds
};

// A linear change of one property by a fixed total over an age window, applied in
// pieces: the pieces add up to the total however the steps fall, and a step that jumps
// past `end` applies what is left at once.
class PFade final : public PProcess {
 public:
  PFade(int32_t index, float start, float end, float total) : index(index), start(start), end(end), remaining(total) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PFade>(*this); }
  int32_t index;
  float start;      // age (s) at which the change begins
  float end;        // age (s) by which it is complete
  float remaining;  // total change still to apply
};

// Adds ratePerSecond x step to one property while from < life < to (both strict).
class PSteady final : public PProcess {
 public:
  PSteady(int32_t index, float from, float to, float ratePerSecond)
      : index(index), from(from), to(to), ratePerSecond(ratePerSecond) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PSteady>(*this); }
  int32_t index;
  float from, to;  // life window
  float ratePerSecond;
};

// A random flicker of one property between `base` and base x (1.0 .. 1.5). Once the
// accumulated steps exceed `interval`: one time in three (rand() mod 3 == 0) the value
// brightens to randf(1.0, 1.5) x base for 0.2 s, otherwise it returns to base for
// randf(0.2, 2.5) s. A new twinkle draws on its first step.
class PTwinkle final : public PProcess {
 public:
  PTwinkle(int32_t index, float base) : index(index), base(base) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PTwinkle>(*this); }
  int32_t index;
  float timer = 0;
  float base;
  float interval = 0;
};

// Uniform acceleration: position += v s + a s^2 / 2, then v += a s.
class PKinetic final : public PProcess {
 public:
  PKinetic(const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration)
      : velocity(velocity), acceleration(acceleration) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PKinetic>(*this); }
  D3DXVECTOR3 velocity;      // pixels per second
  D3DXVECTOR3 acceleration;  // pixels per second squared
};

// angle += angularSpeed x step.
class PSpin final : public PProcess {
 public:
  explicit PSpin(float angularSpeed) : angularSpeed(angularSpeed) {}
  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PSpin>(*this); }
  float angularSpeed;  // radians per second
};
