/*
 * Decides, frame by frame, what one edge of the owner's placement range does to a sprite. Apply is
 * the entry point. A sprite already claimed by an edge (activeEdge not -1) is handed to that
 * edge's Continue. A free sprite is tested by its mode's trigger (Touches for bounce, Out for turn
 * back and wrap) and then claimed. Continue runs the steps that span frames: it clamps the
 * position, counts the pause on elapsed against resumeTime and moves the fade phase, and it sets
 * activeEdge back to -1 when the mode is done with the sprite.
 */
#include "sprites/ds_bound_control.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "params/param_archive.h"
#include "sprites/ds_base_sprite_prop.h"

DS_BoundControl::DS_BoundControl(const DS_BoundControl& other)
    : DS_IOF_Item(other),
      mode(other.mode),
      fadeOutTime(other.fadeOutTime),
      fadeInTime(other.fadeInTime),
      minPause(other.minPause),
      maxPause(other.maxPause),
      edge(other.edge) {}

DS_BoundControl::~DS_BoundControl() = default;

void DS_BoundControl::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "mode", mode);
  gw::ArchiveLoad(ar, "fadeOutTime", fadeOutTime);
  gw::ArchiveLoad(ar, "fadeInTime", fadeInTime);
  gw::ArchiveLoad(ar, "minPause", minPause);
  gw::ArchiveLoad(ar, "maxPause", maxPause);
}

// An edge outside 0 ... 3, including the unbound -1, answers false here and in Touches, so such a
// control never triggers.
bool DS_BoundControl::Out(const DS_BaseSpriteProp& o, const Sprite& s) const {
  switch (edge) {
    case kTop: return o.OutTop(s);
    case kBottom: return o.OutBottom(s);
    case kLeft: return o.OutLeft(s);
    case kRight: return o.OutRight(s);
    default: return false;
  }
}

bool DS_BoundControl::Touches(const DS_BaseSpriteProp& o, const Sprite& s) const {
  switch (edge) {
    case kTop: return o.TouchesTop(s);
    case kBottom: return o.TouchesBottom(s);
    case kLeft: return o.TouchesLeft(s);
    case kRight: return o.TouchesRight(s);
    default: return false;
  }
}

float DS_BoundControl::Pause() const {
  // Milliseconds become seconds of sprite clock: minPause 500 and maxPause 1500 give a pause
  // between 0.5 and 1.5.
  return gw::randf(static_cast<float>(minPause.Value()) * 0.001f, static_cast<float>(maxPause.Value()) * 0.001f);
}

bool DS_BoundControl::Apply(const DS_BaseSpriteProp& o, Sprite& s) const {
  if (edge < kTop || edge > kRight) return false;
  // A claimed sprite is worked only by its own edge. The other controls answer false so the owner
  // keeps asking, and the owning control answers true so the search stops there.
  if (s.activeEdge != -1) {
    if (s.activeEdge != edge) return false;
    Continue(o, s);
    return true;
  }
  switch (mode.Value()) {
    case kBounce:
      if (!Touches(o, s)) return false;
      if (Vertical()) {
        // Only the component across the edge flips: at the top edge a direction (3, -2) becomes
        // (3, 2).
        s.direction.y = -s.direction.y;
      } else {
        s.direction.x = -s.direction.x;
      }
      // Claiming the sprite lets Continue keep it inside; without the claim the next frame, still
      // touching, would flip the direction back.
      s.activeEdge = edge;
      return true;
    case kTurnBack:
      if (!Out(o, s)) return false;
      if (Vertical()) {
        s.direction.y = -s.direction.y;
      } else {
        s.direction.x = -s.direction.x;
      }
      // Continue counts this pause by adding frameStep to elapsed until elapsed passes resumeTime.
      s.resumeTime = o.spriteClock + Pause();
      s.holding = true;
      s.elapsed = o.spriteClock;
      s.activeEdge = edge;
      return true;
    case kWrap: {
      if (!Out(o, s)) return false;
      if (s.phase > 0) {
        s.activeEdge = edge;  // the fade-out starts
        return true;
      }
      // Faded out: in again just inside the opposite edge, somewhere along it. (Half
      // sizes are taken as lengths: a mirrored sprite has a negative half width.)
      const float hw = std::fabs(s.halfWidth), hh = std::fabs(s.halfHeight);
      const float l = o.RangeLeft(), r = o.RangeRight(), t = o.RangeTop(), b = o.RangeBottom();
      switch (edge) {
        case kTop:
          // With b = 600 and hh = 20 the centre goes to 619, so the sprite's near side lies at
          // 599, one pixel within the range.
          s.position.y = b + hh - 1;
          s.position.x = gw::randf(l, r);
          break;
        case kBottom:
          s.position.y = t - hh + 1;
          s.position.x = gw::randf(l, r);
          break;
        case kLeft:
          s.position.x = r + hw - 1;
          s.position.y = gw::randf(t, b);
          break;
        default:
          s.position.x = l - hw + 1;
          s.position.y = gw::randf(t, b);
          break;
      }
      // The pause set when the fade-out ended keeps running; reentering sends Continue to its
      // countdown and fade-in branch.
      s.reentering = true;
      s.activeEdge = edge;
      return true;
    }
    default:
      return false;
  }
}

void DS_BoundControl::Continue(const DS_BaseSpriteProp& o, Sprite& s) const {
  const float step = o.frameStep;
  const bool vertical = Vertical();
  float& p = vertical ? s.position.y : s.position.x;
  const float half = std::fabs(vertical ? s.halfHeight : s.halfWidth);
  const float low = vertical ? o.RangeTop() : o.RangeLeft();
  const float high = vertical ? o.RangeBottom() : o.RangeRight();
  switch (mode.Value()) {
    // Both bounds are checked because two edges share this axis: with high 800 and half 30, a
    // centre at 775 moves to 769.
    case kBounce:
      // Kept a pixel inside along the axis until it no longer crosses the edge.
      if (high - half < p) p = high - half - 1;
      if (low + half > p) p = low + half + 1;
      if (!Touches(o, s)) s.activeEdge = -1;
      return;
    // With high 800 and half 30, a centre at 840 is held at 829; the claim lasts until the sprite
    // is no longer out.
    case kTurnBack:
      // Held within one half size beyond the range until the pause is over.
      if (p > high + half) p = high + half - 1;
      if (low - half > p) p = low - half + 1;
      s.elapsed += step;
      if (s.resumeTime < s.elapsed) {
        s.holding = false;
        if (!Out(o, s)) s.activeEdge = -1;
      }
      return;
    case kWrap:
      if (s.reentering) {
        s.elapsed += step;
        if (s.resumeTime < s.elapsed) {
          s.holding = false;
          if (s.phase < 1) {
            const unsigned fade = fadeInTime.Value();
            // The phase rises by step x 1000 / fade each frame: fade 500 and step 0.02 give 0.04,
            // full after 25 frames; a zero fade shows the sprite at once.
            s.phase = fade == 0 ? 1.0f : std::fmin(1.0f, s.phase + step * 1000.0f / static_cast<float>(fade));
          } else {
            s.activeEdge = -1;
            s.reentering = false;
          }
        }
      } else if (s.phase > 0) {
        const unsigned fade = fadeOutTime.Value();
        s.phase = fade == 0 ? 0.0f : std::fmax(0.0f, s.phase - step * 1000.0f / static_cast<float>(fade));
      } else {
        // Faded out: held still for the pause; the next Apply moves it to the other side.
        s.activeEdge = -1;
        // The pause starts before the move, and the reentering branch counts it down after the
        // move.
        s.resumeTime = o.spriteClock + Pause();
        s.holding = true;
        s.elapsed = o.spriteClock;
      }
      return;
    default:
      // The mode changed while the control was acting: let go of the sprite.
      s.activeEdge = -1;
      s.holding = false;
      s.reentering = false;
      return;
  }
}
