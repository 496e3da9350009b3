/*
 * Defines how the test document classes read and write themselves through one `gw::Archive`, plus
 * their registration and a fully populated sample object. Every `Serialize` serves both
 * directions: the archive's `IsReading()` decides whether a field is filled in or written out.
 * Version arguments gate fields added later. Objects chosen by name go through
 * `ReadObject`/`ReadBackground` when reading and `WriteObject` when writing. `RegisterTestClasses`
 * ties each class name to a reader, so those read calls can build the right type.
 */
#include "testing/doc_test_classes.h"

#include "doc/background_registry.h"
#include "doc/object_io.h"
#include "doc/object_registry.h"
#include "doc/read_object.h"
#include "doc/slide_registry.h"

namespace doctest {

void TestTimeline::Serialize(gw::Archive& ar, uint32_t) {
  ar.Int32("mode", mode);
  gw::ListOf(ar, "keys", keys, 4, [](gw::Archive& a, float& k) { a.Float(nullptr, k); });
}

void TestObject::Serialize(gw::Archive& ar, uint32_t version) {
  ar.UInt8("u8", u8);
  ar.Bool8("b8", b8);
  ar.Int16("i16", i16);
  ar.Int32("i32", i32);
  ar.UInt32("u32", u32);
  ar.Bool32("b32", b32);
  ar.Float("f", f);
  ar.Int64("i64", i64);
  ar.Int32Pair("pair", pair);
  ar.String("text", text);
  ar.GuidString("guid", guid);
  ar.Blob("blob", blob);
  ar.Link("link", link);
  ar.Bytes("bytes", bytes);
  // Fields inside BeginRecord/EndRecord form the nested record "origin", so the two must stay
  // paired and in this order.
  ar.BeginRecord("origin");
  ar.Int32("x", recordX);
  ar.Int32("y", recordY);
  ar.EndRecord();
  gw::ListOf(ar, "weights", weights, 4, [](gw::Archive& a, float& w) { a.Float(nullptr, w); });
  gw::FixedObject(ar, "timeline", timeline);
  // A version 1 stream has no "label", so reading one leaves `label` at its default "unlabelled".
  if (version >= 2) ar.String("label", label);
  gw::ListOf(ar, "children", children, 8,
             [](gw::Archive& a, std::unique_ptr<DS_ABObj_Constructor>& child) {
               // Reading builds the child from its stored class name; writing passes
               // `child.get()`, which is null for the empty entries `MakeFullObject` adds.
               if (a.IsReading()) child.reset(gw::ReadObject(a));
               else gw::WriteObject(a, nullptr, child.get());
             });
}

void TestLight::Serialize(gw::Archive& ar, uint32_t) {
  ar.Float("brightness", brightness);
  ar.String("picture", picture);
}

void TestSlide::Serialize(gw::Archive& ar, uint32_t version) {
  // From version 5 the time is a float; below it the stream holds a `UInt32` of whole seconds,
  // converted after reading, e.g. 7 becomes 7.0f.
  if (version >= 5) {
    ar.Float("displayTime", displayTime);
  } else {
    // Older slides stored whole seconds.
    uint32_t seconds = 0;
    ar.UInt32("displayTime", seconds);
    displayTime = static_cast<float>(seconds);
  }
  // The background is read through the background registry, not the object registry used for the
  // slide's objects.
  if (ar.IsReading()) background.reset(gw::ReadBackground(ar, "background"));
  else gw::WriteObject(ar, "background", background.get());
  gw::ListOf(ar, "objects", objects, 8,
             [](gw::Archive& a, std::unique_ptr<DS_ABObj_Constructor>& object) {
               if (a.IsReading()) object.reset(gw::ReadObject(a));
               else gw::WriteObject(a, nullptr, object.get());
             });
}

// The readers are function-local statics, so the pointers handed to `Register` stay valid for the
// rest of the program.
void RegisterTestClasses() {
  static const BackgroundRegistry::ReaderFor<TestLight> lightReader;
  static const SlideRegistry::ReaderFor<TestSlide> slideReader;
  static const ObjectRegistry::ReaderFor<TestObject> objectReader;
  gw::Register(BackgroundRegistry::Instance(), u"TestLight", &lightReader);
  gw::Register(SlideRegistry::Instance(), u"TestSlide", &slideReader);
  gw::Register(ObjectRegistry::Instance(), u"TestObject", &objectReader);
}

// Recursion ends at depth 1, which gets no children; depth 3 gives a child of depth 2, whose own
// child has depth 1, and each level with children also holds one null entry.
std::unique_ptr<TestObject> MakeFullObject(int depth) {
  auto o = std::make_unique<TestObject>();
  o->u8 = 200;
  o->b8 = false;
  // These set the extreme values of their types (int16 minimum, int32 maximum, uint32 maximum,
  // int64 minimum) to check that encodings keep the full range.
  o->i16 = -32768;
  o->i32 = 0x7FFFFFFF;
  o->u32 = 0xFFFFFFFFu;
  o->b32 = true;
  o->f = -0.1f;
  o->i64 = INT64_MIN;
  o->pair = {-1, 1 << 30};
  o->text = u"Water \u00e9\u4e16 brush";
  gw::GuidFromString(u"{0123ABCD-4567-89EF-0123-456789ABCDEF}", o->guid);
  o->blob = {u"mask", {1, 2, 3, 0, 255}};
  o->link = {62, u"common_res.dll", {0x89, 'P', 'N', 'G'}, u""};
  o->bytes = {9, 8, 7};
  o->recordX = -7;
  o->recordY = 70000;
  o->weights = {0.0f, 1e-30f, 3.25f};
  o->timeline.mode = 2;
  o->timeline.keys = {0.25f, 0.75f};
  o->label = u"Wave brush";
  if (depth > 1) {
    o->children.push_back(MakeFullObject(depth - 1));
    o->children.push_back(nullptr);  // an empty entry survives as "no object"
  }
  return o;
}

}  // namespace doctest
