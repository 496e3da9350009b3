#pragma once
// Operations over a slide's run-time objects (in stream order; empty entries, left by
// unknown class names, are skipped).
#include <memory>
#include <span>

class DS_ABObj;

namespace gw {

using SceneObjectRef = std::shared_ptr<DS_ABObj>;

// How many objects read the scene drawn before them (hidden ones included: the renderer's
// scene chain hands the scene over at every reader, drawn or not).
int CountSceneTextureReaders(std::span<const SceneObjectRef> objects);

// One frame of the slide's objects: every object's timeline and Update with the show time
// t, then every loop time set to `loopTime` (t modulo the slide's object loop period).
void UpdateSceneObjects(std::span<const SceneObjectRef> objects, float t, float loopTime);

}  // namespace gw
