/*
 * Defines the three registries as function-local statics that are built on their first call. The
 * three read functions hand ReadTaggedObject the registry for their place in the document.
 */
#include "doc/background_registry.h"
#include "doc/object_io.h"
#include "doc/object_registry.h"
#include "doc/read_object.h"
#include "doc/slide_registry.h"

BackgroundRegistry& BackgroundRegistry::Instance() {
  // C++ runs this initialization once, even when first calls happen at the same time.
  static BackgroundRegistry registry;
  return registry;
}

SlideRegistry& SlideRegistry::Instance() {
  static SlideRegistry registry;
  return registry;
}

ObjectRegistry& ObjectRegistry::Instance() {
  static ObjectRegistry registry;
  return registry;
}

namespace gw {

DS_2D_Light* ReadBackground(Archive& ar, const char* field) {
  return ReadTaggedObject(ar, field, BackgroundRegistry::Instance());
}

DS_SlideContainer* ReadSlide(Archive& ar, const char* field) {
  return ReadTaggedObject(ar, field, SlideRegistry::Instance());
}

DS_ABObj_Constructor* ReadObject(Archive& ar, const char* field) {
  return ReadTaggedObject(ar, field, ObjectRegistry::Instance());
}

}  // namespace gw
