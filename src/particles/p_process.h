#pragma once
// A per-particle process: a small owned object that changes its particle once per frame
// (position, one property or its own state) and answers whether the particle may live on.
// Generators attach processes when a particle is born; the update walk runs them in the
// order they were attached, all of them every frame, and removes the particle when any
// answered false.
#include <memory>

struct Particle;

class PProcess {
 public:
  virtual ~PProcess() = default;
  // Advances by `step` seconds of the object's scaled clock; false: the particle dies.
  virtual bool Apply(float step, Particle& particle) = 0;
  // A new copy with all fields, used when a particle is copied.
  virtual std::unique_ptr<PProcess> CloneProcess() const = 0;

 protected:
  PProcess() = default;
  PProcess(const PProcess&) = default;
  PProcess& operator=(const PProcess&) = default;
};
