#pragma once
// One particle image as a generator uses it: the store's texture set of a link (several
// frames for an image sequence) and the frame shown now. The sprite animations step it
// with their own frame clock; a set without durations (a single picture) never changes.
#include <cstddef>
#include <memory>

#include "doc/store/texture_set.h"

namespace gw {

struct ParticleTextureSet {
  std::shared_ptr<TextureSet> set;  // may be null or empty: nothing to draw with
  size_t current = 0;               // frame shown
  float switchTime = 0;             // clock position at the latest frame change

  // The texture of the current frame, or null.
  gfx::TexturePtr CurrentFrame() const { return set ? set->Frame(current) : nullptr; }
  size_t FrameCount() const { return set ? set->textures.size() : 0; }
  // At most one frame change per call: when the current frame's duration is less than
  // t - switchTime, the next frame (cyclically) becomes current at t. A clock that went
  // back restarts the frame at t.
  void AdvanceFrame(float t);
  // The same, stepping backwards (from frame 0 to the last).
  void AdvanceFrameBack(float t);
};

}  // namespace gw
