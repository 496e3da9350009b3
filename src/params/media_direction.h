#pragma once
// An angle in degrees with its direction and normal vectors:
//   direction = (cos a, sin a, 0, 0), normal = (-sin a, cos a, 0, 0)
// With y growing downwards on screen, 90 degrees points down. The vectors are computed by
// the constructors only: a loaded or set angle leaves them as they were, so owners copy the
// parameter (as the run-time copy of a description does) to get the vectors of a new angle.
#include <cstdint>

#include "params/media_param_t.h"

class MediaDirection : public MediaParamT<unsigned> {
 public:
  explicit MediaDirection(unsigned degrees = 0);
  MediaDirection(const MediaDirection& other);

  const gw::Vec4& Direction() const { return direction_; }
  const gw::Vec4& Normal() const { return normal_; }

 private:
  void ComputeVectors();

  gw::Vec4 direction_;
  gw::Vec4 normal_;
  // Kept for layout fidelity with stored objects; nothing here reads them.
  uint32_t word0_ = 0;
  uint32_t word1_ = 1;
};
