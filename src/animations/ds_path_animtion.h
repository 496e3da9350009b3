#pragma once
// One copy of an image (or image sequence) travelling back and forth along the path: it
// runs to the last point, turns there, runs back to the first and so on, carrying over
// what a step leaves past a point into the next segment. It may be turned to face its way
// (orientation 1), or mirrored left to right while it travels left (2) or top to bottom
// while it travels down (3); the mirror flags mirror it besides.
//
// Block: "DS_PathAnimtion" (so spelled), uint32 version (2), uint32 travelSpeed (Set),
// uint32 spriteScale (Set), int32 orientation, mirrorVertical, mirrorHorizontal, version
// >= 2: uint32 frameClock (Set; below: 100), then the DS_PathGenerator block.
//
// A path of fewer than two points, or whose points all coincide, has nowhere to go: the
// image stands at its first point (nothing is drawn for an empty path). Steps of any size
// cost at most one walk over the path's points.
#include "particles/ds_path_generator.h"

class DS_PathAnimtion final : public DS_PathGenerator {
 public:
  enum Orientation : int { kUpright = 0, kTurned = 1, kMirrorLeft = 2, kMirrorDown = 3 };

  // Where the image is along the path.
  struct Cursor {
    float progress = 0;     // pixels travelled along the current segment
    uint32_t index = 0;     // the segment's start point
    bool backward = false;  // travelling towards the first point
  };

  DS_PathAnimtion();
  DS_PathAnimtion(const DS_PathAnimtion& other);
  ~DS_PathAnimtion() override;

  GW_DOC_CLASS_NAME(DS_PathAnimtion)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The image at the first point, facing forward; the base binding; no particles; one
  // empty layer.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The clocks and texture set 0, then the image travels the step of travelSpeed and its
  // quad is written (the travel is skipped with the quad when the layer cannot be locked).
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Texture set 0's current frame over layer 0, alpha-blended (texture x vertex colour).
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // Moves the image `step` pixels along the path (previousPosition takes the old place).
  void Travel(float step);
  // The quad of the image at currentPosition: w x h, turned or mirrored as set, in
  // `color` with its alpha x `alphaScale`.
  ::ParticleQuad ImageQuad(float w, float h, float alphaScale);
  // Back to the first point, travelling forward.
  void ResetTravel();

  const Cursor& TravelCursor() const { return cursor_; }
  const D3DXVECTOR3& PreviousPosition() const { return previousPosition_; }
  const D3DXVECTOR3& CurrentPosition() const { return currentPosition_; }

  MediaSpeedParam travelSpeed{0, 3.0f};  // pixels per second
  MediaSpeedParam frameClock{100, 0.01f};  // 100 = real time
  UINTSclaleTo<float> spriteScale{0, 0.01f};
  MediaParamT<int> orientation{kUpright};
  MediaParamT<int> mirrorVertical{0};
  MediaParamT<int> mirrorHorizontal{0};

 private:
  // Length of the segment from point `from` to its neighbour `to`; 0 when it is not a
  // finite number.
  float SegmentLength(uint32_t from, uint32_t to) const;

  D3DXVECTOR3 previousPosition_{};
  D3DXVECTOR3 currentPosition_{};
  Cursor cursor_;
  // The latest direction of travel, for an update in which the image did not move.
  D3DXVECTOR3 heading_{1, 0, 0};
};
