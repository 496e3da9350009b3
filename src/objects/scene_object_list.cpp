#include "objects/scene_object_list.h"

#include "objects/ds_abobj.h"

namespace gw {

int CountSceneTextureReaders(std::span<const SceneObjectRef> objects) {
  int readers = 0;
  for (const SceneObjectRef& object : objects) {
    if (object != nullptr && object->NeedsSceneTexture()) ++readers;
  }
  return readers;
}

void UpdateSceneObjects(std::span<const SceneObjectRef> objects, float t, float loopTime) {
  for (const SceneObjectRef& object : objects) {
    if (object != nullptr) object->UpdateFrame(t);
  }
  // After all updates: envelopes are evaluated at the loop time of the previous frame.
  for (const SceneObjectRef& object : objects) {
    if (object != nullptr) object->SetLoopTime(loopTime);
  }
}

}  // namespace gw
