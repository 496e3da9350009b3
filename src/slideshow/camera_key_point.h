#pragma once
// One stop of a camera path: where the camera looks (picture texels; z is carried but not
// used) and how long the leg that starts here lasts, in units of the camera's speed clock.
// Cameras hold key points through shared references, so editing tools can share them.
#include "params/media_param_t.h"

struct CameraKeyPoint {
  MediaParamT<D3DXVECTOR3> position;
  MediaParamT<float> duration;
};
