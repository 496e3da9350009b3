/*
 * The object owns the description clone and runs the frame step: the timeline turns show time into
 * object time, which Update then receives.
 */
#include "objects/ds_abobj.h"

#include <utility>

DS_ABObj::DS_ABObj(std::unique_ptr<DS_ABObj_Constructor> description)
    : description_(std::move(description)) {
  assert(description_ != nullptr);
}

DS_ABObj::~DS_ABObj() = default;

float DS_ABObj::UpdateFrame(float showTime) {
  const float objectTime = description_->Timeline().Advance(showTime);
  Update(objectTime);
  return objectTime;
}
