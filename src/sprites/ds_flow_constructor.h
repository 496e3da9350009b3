#pragma once
// Sprites that flow across the placement range in one direction (leaves on a stream,
// snow, rain), each swaying sideways by its own lateral factor, with an edge control on
// each side of the range deciding what happens where they leave it.
//
// Motion of a sprite, in pixels per second of sprite clock:
//   flow  = (flowSpeed, 0) turned by 360 - flowAngle degrees (270: straight down)
//   cross = (0, 1) turned likewise
//   velocity = sizeFactor x (flow x direction + cross x lateral x amplitude)
// per component, where `direction` holds the sign factors the edge controls reverse (1 at
// first) and the lateral factor (-1 ... 1, in velocity.z) changes now and then.
//
// Orientation modes: 0 the sprites stand upright; 1 they are turned to the flow (U along
// it); 2 they face left or right with the motion; 3 they face up or down with it.
//
// Block: "DS_FlowConstructor", uint32 version (4), uint32 flowAngle, uint32
// lateralAmplitude (Set), uint32 lateralChangeRate (Set), float32 flowSpeed, int32
// orientationMode, four "DS_BoundControl" blocks (top, bottom, left, right), then the
// "DS_BaseSpriteProp" block. Older versions are read with the same layout.
#include <array>

#include "sprites/ds_bound_control.h"
#include "sprites/ds_particle_system_ctrl.h"

class DS_FlowConstructor : public DS_ParticleSystemCtrl {
 public:
  DS_FlowConstructor();
  // Copies every setting and the four edge controls, bound to the copy.
  DS_FlowConstructor(const DS_FlowConstructor& other);
  ~DS_FlowConstructor() override;

  GW_DOC_CLASS_NAME(DS_FlowConstructor)
  uint32_t CurrentVersion() const override { return 4; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A lateral factor, a random place in the range, sign factors 1, axes by orientation.
  void InitSprite(Sprite& sprite) override;
  // Velocity, the move (unless an edge control holds the sprite), the edge controls,
  // the orientation, now and then a new lateral factor; the colour follows the phase.
  void UpdateSprite(Sprite& sprite) override;
  // Fewer sprites while the timeline fades: trunc(intensity x spriteCount) from a count
  // of 2 up; a single sprite stays.
  uint32_t SpriteCount() const override;

  // The flow and cross vectors of the current angle and speed.
  D3DXVECTOR3 FlowVector() const;
  D3DXVECTOR3 CrossVector() const;

  MediaParamT<unsigned> flowAngle{0};                 // degrees
  UINTSclaleTo<float> lateralAmplitude{0, 3.0f};      // pixels per second
  UINTSclaleTo<float> lateralChangeRate{0, 0.25f};    // changes per second of sprite clock
  MediaParamT<int> orientationMode{0};
  float flowSpeed = 100;                              // pixels per second of sprite clock
  std::array<DS_BoundControl, 4> bounds;              // top, bottom, left, right

 protected:
  // The flow step of one frame, with the sprite's phase as the edge controls see it.
  void FlowStep(Sprite& sprite);
  // The axes of a sprite turned by `radians` (orientation mode 1).
  static void TurnAxes(Sprite& sprite, float radians);
  // The flow's direction in radians: 360 - flowAngle degrees.
  float FlowRadians() const;
  void SerializeFlowFields(gw::Archive& ar);

 private:
  void BindBounds();
};
