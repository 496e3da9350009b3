#pragma once
// Wandering inside a rectangle: the particle keeps a velocity that is steered, every few
// seconds, towards a new random heading, and back towards the centre whenever it leaves
// the rectangle. The owner (the wandering animation) keeps the settings up to date; the
// process only reads them.
#include <memory>

#include "particles/p_process.h"
#include "particles/particle.h"

// What a wanderer reads from its owner every step.
struct WanderSettings {
  float left = 0, top = 0, right = 0, bottom = 0;  // picture pixels, edges inclusive
  float speedFactor = 1.0f;                        // scales the displacement
  float changePeriod = 1.0f;                       // P: mean seconds between new headings
  float steerTime = 1.0f;                          // T: seconds to take a new heading
};

class PBrownian final : public PProcess {
 public:
  // A new wanderer: velocity y = randf(-100, 100) drawn first, then x; no acceleration;
  // the first heading change after 1 + 4 x rand() / 32767 s; counted as inside.
  // `owner` must outlive the process (copies point to the same settings).
  explicit PBrownian(const WanderSettings* owner);

  bool Apply(float step, Particle& p) override;
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<PBrownian>(*this); }

  // acceleration = (target - velocity) / T for T seconds, so the velocity reaches the
  // target and then stays, however the steps fall (a step longer than what is left of T
  // is pushed for that part only). A steering time that is not positive takes the target
  // at once.
  void Steer(const D3DXVECTOR3& target);

  const WanderSettings* owner;
  D3DXVECTOR3 velocity{};
  D3DXVECTOR3 acceleration{};
  float steerTimer = 0;
  float changeTimer = 0;
  bool inside = true;
};
