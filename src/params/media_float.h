#pragma once
// A scaled unsigned setting read as a float; a class of its own that behaves exactly like
// UINTSclaleTo<float>.
#include "params/uints_sclale_to.h"

template <class T>
class MediaFloat;

template <>
class MediaFloat<unsigned> : public UINTSclaleTo<float> {
 public:
  using UINTSclaleTo<float>::UINTSclaleTo;
  MediaFloat() = default;
  MediaFloat(const MediaFloat&) = default;
};
