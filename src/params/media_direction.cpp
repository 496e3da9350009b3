/*
 * Derives the direction and normal vectors from the angle each time a MediaDirection is built or
 * copied.
 */
#include "params/media_direction.h"

MediaDirection::MediaDirection(unsigned degrees) : MediaParamT<unsigned>(degrees) {
  ComputeVectors();
}

MediaDirection::MediaDirection(const MediaDirection& other)
    : MediaParamT<unsigned>(other), word0_(other.word0_), word1_(other.word1_) {
  // Recomputed, not copied, so the copy's vectors match its angle even after a Load changed it.
  ComputeVectors();
}

void MediaDirection::ComputeVectors() {
  const float a = static_cast<float>(Value()) * gw::kPi / 180.0f;
  const gw::Matrix rotation = gw::MatrixRotationZ(a);
  direction_ = gw::Vec4Transform({1, 0, 0, 0}, rotation);
  normal_ = gw::Vec4Transform({0, 1, 0, 0}, rotation);
}
