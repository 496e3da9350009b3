/*
 * Implements a test object kind in two parts: a description, `TestSpotConstructor`, that reads and
 * writes its colour and size, and a runtime `TestSpotObj` built from it. Both kinds keep live
 * counts in one shared `Counters`, so tests can check for leaks. When the description's `events`
 * pointer is set, each update and render appends an entry to that list. Rendering draws one
 * overlay square whose colour comes from the description and whose alpha follows the object's
 * intensity.
 */
#include "testing/test_spot_kind.h"

#include <cmath>

#include "doc/archive.h"
#include "doc/object_registry.h"
#include "backgrounds/ds_abrender.h"
#include "params/param_archive.h"

namespace objtest {

Counters& Live() {
  // One instance shared by every description and object, created on first use.
  static Counters counters;
  return counters;
}

TestSpotConstructor::TestSpotConstructor() { ++Live().descriptionsAlive; }

// Copies count as live too, and share the same `events` list through the copied pointer.
TestSpotConstructor::TestSpotConstructor(const TestSpotConstructor& other)
    : DS_ABObj_Constructor(other),
      color(other.color),
      size(other.size),
      readsScene(other.readsScene),
      events(other.events) {
  ++Live().descriptionsAlive;
}

TestSpotConstructor::~TestSpotConstructor() { --Live().descriptionsAlive; }

void TestSpotConstructor::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "color", color);
  // Version 1 streams have no "size", so reading them keeps the current size.
  if (version >= 2) ar.Float("size", size);
  SerializeObjectBlock(ar);
}

std::shared_ptr<DS_ABObj> TestSpotConstructor::CreateRuntimeObject() const {
  return DS_ABObj::Create<TestSpotObj>(*this);
}

std::unique_ptr<DS_ABObj_Constructor> TestSpotConstructor::Clone() const {
  return std::make_unique<TestSpotConstructor>(*this);
}

// `spot_` refers to the description now owned by the base object, so it stays valid as long as
// this object does.
TestSpotObj::TestSpotObj(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)), spot_(DescriptionAs<TestSpotConstructor>()) {
  ++Live().objectsAlive;
}

TestSpotObj::~TestSpotObj() { --Live().objectsAlive; }

void TestSpotObj::Update(float objectTime) {
  lastObjectTime = objectTime;
  ++updates;
  if (spot_.events != nullptr) {
    spot_.events->push_back({"update", spot_.name, objectTime, Intensity()});
  }
}

void TestSpotObj::Render(DS_ABRender& renderContext) {
  if (spot_.events != nullptr) spot_.events->push_back({"render", spot_.name, 0, Intensity()});
  // Keeps the scene texture seen during the last render for tests to inspect.
  lastScene = renderContext.SceneTexture();
  renderContext.DrawOverlay(Quad());
}

gw::OverlayQuad TestSpotObj::Quad() const {
  // Fades are the object's own: opacity follows the timeline.
  const auto alpha = static_cast<uint32_t>(std::lround(Intensity() * 255.0f));
  const uint32_t c = spot_.color.Value();  // 0x00BBGGRR
  // Red and blue swap places, e.g. c 0x00112233 with alpha 128 gives 0x80332211.
  const uint32_t argb = alpha << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  const float s = spot_.size;
  gw::OverlayQuad quad;
  // Corners of a square from (0, 0) to (s, s), all in the same colour.
  quad.vertices[0] = {0, s, 0, 1, argb};
  quad.vertices[1] = {0, 0, 0, 1, argb};
  quad.vertices[2] = {s, s, 0, 1, argb};
  quad.vertices[3] = {s, 0, 0, 1, argb};
  return quad;
}

void RegisterTestSpot() {
  static const ObjectRegistry::ReaderFor<TestSpotConstructor> reader;
  // Registered under "GwTestSpot", so streams name it that way rather than by the constructor's
  // class name.
  gw::Register(ObjectRegistry::Instance(), u"GwTestSpot", &reader);
}

}  // namespace objtest
