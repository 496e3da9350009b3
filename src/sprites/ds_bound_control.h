#pragma once
// What happens to a sprite at one edge of its owner's placement range. The flowing kinds
// own four, one per edge (top, bottom, left, right), ask them in that order every frame
// and stop at the first that acts on the sprite.
//
//   mode 0  wrap: a sprite wholly beyond the edge fades out while it moves on, is moved to
//           the opposite edge, waits there invisible for a pause and fades in as it moves
//   mode 1  bounce: a sprite that crosses the edge reverses its motion along the edge's
//           axis and is kept a pixel inside until it no longer crosses
//   mode 2  turn back: a sprite wholly beyond the edge reverses, is held still for a pause
//           and then comes back
//
// A control holds only settings; what it is doing to a sprite lives in the sprite
// (activeEdge, reentering, resumeTime, elapsed, holding). Times are milliseconds of the
// owner's sprite clock.
//
// Block: "DS_BoundControl", uint32 version (1), int32 mode, uint32 fadeOutTime,
// uint32 fadeInTime, uint32 minPause, uint32 maxPause.
#include <cstdint>

#include "doc/ds_iof_item.h"
#include "params/media_param_t.h"
#include "sprites/sprite.h"

class DS_BaseSpriteProp;

class DS_BoundControl final : public DS_IOF_Item {
 public:
  enum Edge : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
  enum Mode : int32_t { kWrap = 0, kBounce = 1, kTurnBack = 2 };

  DS_BoundControl() = default;
  // Copies the edge, the mode and the four times.
  DS_BoundControl(const DS_BoundControl& other);
  DS_BoundControl& operator=(const DS_BoundControl&) = delete;
  ~DS_BoundControl() override;

  GW_DOC_CLASS_NAME(DS_BoundControl)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  // The owner gives each of its controls its edge (0 ... 3) after constructing or copying
  // itself; the range tests follow from the edge.
  void Bind(int32_t edgeIndex) { edge = edgeIndex; }
  int32_t EdgeIndex() const { return edge; }

  // Whether this control acts on `sprite` in this frame (see the modes above). `owner` is
  // the description whose placement range and sprite clock the sprite lives in.
  bool Apply(const DS_BaseSpriteProp& owner, Sprite& sprite) const;

  MediaParamT<int> mode{kWrap};
  MediaParamT<unsigned> fadeOutTime{0};
  MediaParamT<unsigned> fadeInTime{0};
  MediaParamT<unsigned> minPause{0};
  MediaParamT<unsigned> maxPause{0};

 private:
  // The sprite lies wholly beyond the edge / crosses it.
  bool Out(const DS_BaseSpriteProp& owner, const Sprite& s) const;
  bool Touches(const DS_BaseSpriteProp& owner, const Sprite& s) const;
  // The work of a control that is already acting on the sprite.
  void Continue(const DS_BaseSpriteProp& owner, Sprite& s) const;
  // A pause drawn from [minPause, maxPause] milliseconds, in seconds.
  float Pause() const;
  bool Vertical() const { return edge == kTop || edge == kBottom; }

  int32_t edge = -1;  // set by the owner, not stored
};
