#pragma once
// Small document classes for the stream, registry and JSON tests, the fuzz target and the
// benchmark. They are registered under test names only, never under a real class name.
//
// The three registry bases live in later subsystems; these stand-ins give the test classes
// something to derive from (the doc library itself only forward-declares them).
#include <memory>
#include <vector>

#include "doc/archive.h"
#include "doc/ds_iof_item.h"
#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

class DS_2D_Light : public DS_IOF_Item {};
class DS_SlideContainer : public DS_IOF_Item {};
class DS_ABObj_Constructor : public DS_IOF_Item {};

namespace doctest {

// A fixed-class nested object (like a timeline).
class TestTimeline final : public DS_IOF_Item {
 public:
  std::u16string_view ClassName() const override { return u"TestTimeline"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  int32_t mode = 0;
  std::vector<float> keys{0.5f};
};

// Uses every encoding, a record, a list of values, a fixed nested object and a list of
// child objects chosen by name. Version 1 lacks "label".
class TestObject final : public DS_ABObj_Constructor {
 public:
  std::u16string_view ClassName() const override { return u"TestObject"; }
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  uint8_t u8 = 7;
  bool b8 = true;
  int16_t i16 = -2;
  int32_t i32 = -100;
  uint32_t u32 = 4000000000u;
  bool b32 = false;
  float f = 1.5f;
  int64_t i64 = -5000000000LL;
  gw::IntPair pair{640, 480};
  ds_string text = u"default";
  gw::Guid guid;
  gw::DataBlob blob;
  ResourceLink link;
  std::vector<uint8_t> bytes;
  int32_t recordX = 1, recordY = 2;  // inside the record "origin"
  std::vector<float> weights;
  TestTimeline timeline;
  ds_string label = u"unlabelled";  // version 2
  std::vector<std::unique_ptr<DS_ABObj_Constructor>> children;
};

// Background stand-in.
class TestLight final : public DS_2D_Light {
 public:
  std::u16string_view ClassName() const override { return u"TestLight"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  float brightness = 1.0f;
  ds_string picture;
};

// Slide stand-in: a background and a list of objects, both chosen by name.
class TestSlide final : public DS_SlideContainer {
 public:
  std::u16string_view ClassName() const override { return u"TestSlide"; }
  uint32_t CurrentVersion() const override { return 5; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  float displayTime = 10.0f;
  std::unique_ptr<DS_2D_Light> background;
  std::vector<std::unique_ptr<DS_ABObj_Constructor>> objects;
};

// Registers TestLight (background), TestSlide (slide) and TestObject (object); idempotent.
void RegisterTestClasses();

// A TestObject with every field set to a non-default value, `depth` levels of children.
std::unique_ptr<TestObject> MakeFullObject(int depth = 1);

}  // namespace doctest
