#pragma once
// The font of a text object. Carried with the object and copied; playback draws text from
// pictures made at authoring time, so nothing here is rendered.
#include "base/ds_string.h"
#include "params/media_param.h"

class FontMediaParam : public MediaParam {
 public:
  FontMediaParam() = default;
  FontMediaParam(const FontMediaParam& other) = default;

  int height = 32;
  int weight = 700;
  // Stored and copied, not interpreted here.
  int extra = 0;
  ds_string face = u"Arial";
};
