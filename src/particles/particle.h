#pragma once
// One particle: a point that moves and carries ten float properties, changed only by its
// processes. Generators keep two ordered lists of them: the live particles, and the
// emitters (points that move and leave particles behind).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "particles/p_process.h"
#include "platform/math/math3d.h"

struct Particle {
  // Indices into `property`; the processes that act on one property address it by index.
  enum Property : int32_t {
    kLife = 0,   // normalised life 0 -> 1 (advanced by PLifeConst)
    kSize = 1,   // size factor
    kAlpha = 2,  // opacity factor
    kAge = 3,    // seconds of scaled time (advanced by PAgeConst)
    kAngle = 4,  // rotation in radians (advanced by PSpin)
    // 5 .. 9: spare values copied with the particle (the airbrush effects keep painting
    // data there); the engine does not read them.
    kPropertyCount = 10,
  };

  Particle() = default;
  // A particle at `at`, its previous position the same.
  explicit Particle(const D3DXVECTOR3& at) : position(at), previousPosition(at) {}
  // Copies positions and properties and clones every process.
  Particle(const Particle& other);
  Particle& operator=(const Particle& other);
  Particle(Particle&&) noexcept = default;
  Particle& operator=(Particle&&) noexcept = default;
  ~Particle() = default;

  // Appends a process; it runs after those attached before it.
  void Attach(std::unique_ptr<PProcess> process) { processes.push_back(std::move(process)); }
  template <class Process, class... Args>
  Process& Add(Args&&... args) {
    auto p = std::make_unique<Process>(std::forward<Args>(args)...);
    Process& ref = *p;
    processes.push_back(std::move(p));
    return ref;
  }

  float& Life() { return property[kLife]; }
  float& Size() { return property[kSize]; }
  float& Alpha() { return property[kAlpha]; }
  float& Age() { return property[kAge]; }
  float& Angle() { return property[kAngle]; }
  float Life() const { return property[kLife]; }
  float Size() const { return property[kSize]; }
  float Alpha() const { return property[kAlpha]; }
  float Age() const { return property[kAge]; }
  float Angle() const { return property[kAngle]; }

  // Runs every process in order with `step`; all of them run even after one answered
  // false. Answers whether the particle lives on.
  bool RunProcesses(float step);

  // Picture pixels, x right, y down.
  D3DXVECTOR3 position{};
  // The position at the last emission pass (emitters only).
  D3DXVECTOR3 previousPosition{};
  // life 0, size 1, alpha 1, age 0, angle 0, spare values 1.
  std::array<float, kPropertyCount> property{0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<std::unique_ptr<PProcess>> processes;
};

// An ordered list of particles. Removal during the update walk keeps the order of the
// survivors (one compacting pass, no per-removal shifting).
using ParticleList = std::vector<Particle>;

// Runs every particle's processes with `step`, in list order, and removes (destroying its
// processes) each particle whose processes answered false.
void UpdateParticleList(ParticleList& list, float step);
