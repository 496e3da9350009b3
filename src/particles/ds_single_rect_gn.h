#pragma once
// A generator that shows one textured rectangle (plants, image sequences in a fixed
// place): the quad is written once, when resources are bound, from the four corners of
// `rect`, mirrored by the flips and coloured with `color`.
//
// Block: "DS_SingleRectGN", uint32 version (2), rect (twelve float32); below version 2
// two further float32 that are read and ignored; then the DS_StaticGenerator block.
#include "params/media_quad.h"
#include "particles/ds_static_generator.h"

class DS_SingleRectGN : public DS_StaticGenerator {
 public:
  static constexpr uint32_t kSingleRectBlockVersion = 2;

  ~DS_SingleRectGN() override;

  // The base binding, then one layer of one quad and FillRect.
  void BindResources(DS_ParticlesObj& particlesObj) override;

  // Writes the rectangle: corner 0 becomes vertex 1 (left-top), corner 1 vertex 0
  // (left-bottom), corner 2 vertex 3 (right-top), corner 3 vertex 2 (right-bottom);
  // default texture coordinates, mirrored by flipHorizontal and flipVertical; every
  // vertex in `color` with its alpha byte.
  void FillRect(DS_ParticlesObj& particlesObj);

  MediaQuad rect;

 protected:
  DS_SingleRectGN() = default;
  DS_SingleRectGN(const DS_SingleRectGN& other);

  void SerializeSingleRectBlock(gw::Archive& ar);
};
