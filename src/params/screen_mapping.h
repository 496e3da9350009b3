#pragma once
// The process-wide mapping from target (back-buffer) pixels to picture coordinates.
// The camera and placement code installs the real mapping whenever the screen size or the
// picture position changes; until then the identity applies.
#include "platform/math/math3d.h"

namespace gw {

class ScreenMapping {
 public:
  virtual ~ScreenMapping() = default;
  virtual Vec2 TargetToPicture(Vec2 target) const = 0;
};

// Installs `mapping`; the caller keeps it alive while installed. nullptr restores the
// identity.
void SetScreenMapping(const ScreenMapping* mapping);
const ScreenMapping& CurrentScreenMapping();

}  // namespace gw
