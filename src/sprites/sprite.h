#pragma once
// One sprite of a sprite array: a flat textured quad over the picture. The run-time object
// owns its sprites; the description's InitSprite places a new one and UpdateSprite moves
// it once per frame. Positions and sizes are picture pixels (y down); times are seconds of
// the description's sprite clock unless said otherwise.
#include <cstdint>

#include "platform/math/math3d.h"

struct Sprite {
  // Sign factors of a flowing sprite's motion, reversed by edge controls; not read here.
  D3DXVECTOR3 direction;
  D3DXVECTOR3 velocity;  // pixels per second of sprite clock
  D3DXVECTOR3 position{100, 100, 0};  // the centre
  float sizeFactor = 1;
  gw::Matrix turnMatrix;  // for kinds that turn their sprites every frame
  float vRange[2] = {0, 1};  // texture v at the V = 0 edge and at the far V edge
  float uRange[2] = {0, 1};  // texture u at the U = 0 edge and at the far U edge
  float halfWidth = 0;   // half extent along U; negative mirrors the image left to right
  float halfHeight = 0;  // half extent along V
  float aspect = 1;      // height / width of one frame of the image
  D3DXVECTOR3 axisU{1, 0, 0};
  D3DXVECTOR3 axisV{0, 1, 0};
  float phase = 1;       // opacity factor 0 ... 1
  float lastChange = 0;  // object time of the latest random change
  float wait = 0;        // working value of the flowing kinds
  int32_t activeEdge = -1;  // the edge control acting on the sprite, -1 for none
  bool reentering = false;
  float resumeTime = 0, elapsed = 0;  // edge-control times
  bool holding = false;               // an edge control holds the sprite still
  uint32_t spriteColor = 0;  // 0xAARRGGBB before the timeline fade
  float phaseVelocity = 0;   // signed rate of the phase oscillation
};
