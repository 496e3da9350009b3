/*
 * Checks the JSON archive against the binary stream archive, using the test document classes. A
 * slide holding a background, a full object, a null entry and a default object is written both
 * ways, and reading the JSON back must reproduce the stream bytes and the JSON text. Further tests
 * cover named fields and their JSON shapes, defaults for missing keys, exact float bits including
 * NaN payloads, refusals that name the place, shortened messages, streaming to a file, the nesting
 * limit and the writer's duplicate-name check. Test classes must be registered before any read,
 * which SlideFromJson does itself.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/error.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "testing/doc_test_classes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using nlohmann::json;

// The null entry and the default object sit beside MakeFullObject(3), so both null and full object
// slots are exercised.
std::unique_ptr<doctest::TestSlide> MakeSlide() {
  auto slide = std::make_unique<doctest::TestSlide>();
  slide->displayTime = 12.5f;
  auto light = std::make_unique<doctest::TestLight>();
  light->brightness = 0.75f;
  light->picture = u"C:\\Pictures\\lake.jpg";
  slide->background = std::move(light);
  slide->objects.push_back(doctest::MakeFullObject(3));
  slide->objects.push_back(nullptr);
  slide->objects.push_back(std::make_unique<doctest::TestObject>());
  return slide;
}

// ToStream and ToJson both go through WriteObject with no field name. The only difference between
// the two forms is the archive.
Bytes ToStream(DS_IOF_Item& item) {
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  gw::WriteObject(ar, nullptr, &item);
  return w.TakeBytes();
}

std::string ToJson(DS_IOF_Item& item) {
  gw::JsonWriterArchive ar;
  gw::WriteObject(ar, nullptr, &item);
  return ar.Text();
}

// Registers the test classes first so ReadSlide can create objects by class name. The caller owns
// the returned slide.
std::unique_ptr<DS_SlideContainer> SlideFromJson(std::string text) {
  doctest::RegisterTestClasses();
  gw::JsonReaderArchive ar(std::move(text));
  return std::unique_ptr<DS_SlideContainer>(gw::ReadSlide(ar));
}

// Returns the message of the HResultException the reader throws, and expects every refusal to
// carry kE_MediaNotFound. A document that reads without error returns an empty string, so the
// caller's search for the expected text fails and the document is reported.
std::string JsonError(std::string_view text) {
  try {
    SlideFromJson(std::string(text));
  } catch (const gw::HResultException& e) {
    EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
    return e.what();
  }
  return {};
}

// stream -> objects -> JSON -> objects -> stream gives the same bytes.
TEST(JsonArchive, RoundTripKeepsTheStreamByteForByte) {
  doctest::RegisterTestClasses();
  auto slide = MakeSlide();
  const Bytes stream = ToStream(*slide);

  const std::string text = ToJson(*slide);
  auto back = SlideFromJson(text);
  ASSERT_NE(back, nullptr);
  // Comparing the JSON text too checks that writing is deterministic, not only lossless.
  EXPECT_EQ(ToStream(*back), stream);
  EXPECT_EQ(ToJson(*back), text);
}

TEST(JsonArchive, ObjectsCarryClassVersionAndNamedFields) {
  const json doc = json::parse(ToJson(*MakeSlide()));
  EXPECT_EQ(doc["class"], "TestSlide");
  EXPECT_EQ(doc["version"], 5);
  EXPECT_EQ(doc["displayTime"], 12.5);
  EXPECT_EQ(doc["background"]["class"], "TestLight");
  EXPECT_EQ(doc["background"]["brightness"], 0.75);
  const json& object = doc["objects"][0];
  EXPECT_EQ(object["class"], "TestObject");
  // Integer extremes such as the largest u32 and the smallest i64 must appear as exact JSON
  // numbers. A blob is written as its name, size and base64 data, and a null object slot as JSON
  // null.
  EXPECT_EQ(object["u32"], 4294967295u);
  EXPECT_EQ(object["i64"], INT64_MIN);
  EXPECT_EQ(object["f"], -0.1);  // the shortest text of the float, not 17 digits
  EXPECT_EQ(object["pair"], json::array({-1, 1 << 30}));
  EXPECT_EQ(object["text"], "Water \u00e9\u4e16 brush");
  EXPECT_EQ(object["guid"], "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
  EXPECT_EQ(object["blob"], (json{{"name", "mask"}, {"size", 5}, {"data", "AQIDAP8="}}));
  EXPECT_EQ(object["link"]["payload"], "iVBORw==");
  EXPECT_EQ(object["origin"], (json{{"x", -7}, {"y", 70000}}));
  EXPECT_EQ(object["timeline"]["class"], "TestTimeline");
  EXPECT_TRUE(doc["objects"][1].is_null());
}

TEST(JsonArchive, MissingFieldsKeepTheirDefaults) {
  // Only u8, origin.y and the timeline version are given, and the timeline has no class key. Every
  // other field keeps its constructor value, the slide's display time keeps 10 and the background
  // stays null.
  auto slide = SlideFromJson(R"({"class": "TestSlide", "version": 5,
      "objects": [{"class": "TestObject", "version": 2, "u8": 9, "origin": {"y": 3},
                   "timeline": {"version": 1}}]})");
  ASSERT_NE(slide, nullptr);
  auto* s = static_cast<doctest::TestSlide*>(slide.get());
  EXPECT_FLOAT_EQ(s->displayTime, 10.0f);
  EXPECT_EQ(s->background, nullptr);
  ASSERT_EQ(s->objects.size(), 1u);
  auto* o = static_cast<doctest::TestObject*>(s->objects[0].get());
  const doctest::TestObject defaults;
  EXPECT_EQ(o->u8, 9);
  EXPECT_EQ(o->i32, defaults.i32);
  EXPECT_EQ(o->text, defaults.text);
  EXPECT_EQ(o->recordX, defaults.recordX);
  EXPECT_EQ(o->recordY, 3);
  EXPECT_EQ(o->timeline.keys, defaults.timeline.keys);
}

// Every float comes back with its bits, NaNs of any sign and payload included.
TEST(JsonArchive, NonFiniteFloatsRoundTrip) {
  doctest::TestObject o;
  // Besides NaN and the infinities, the list includes the largest finite float, the smallest
  // normal float, the smallest subnormal float and NaNs with a sign and payloads. Results are
  // compared through bit_cast because NaN never compares equal to itself. FixedObject reads into
  // an existing object instead of creating one.
  o.weights = {NAN, INFINITY, -INFINITY, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
               std::bit_cast<float>(0xFFC00000u), std::bit_cast<float>(0x7F800001u), std::bit_cast<float>(0xFFFF1234u)};
  gw::JsonWriterArchive out;
  gw::WriteObject(out, nullptr, &o);
  const std::string text = out.Text();
  EXPECT_NE(text.find("\"NaN\""), std::string::npos);
  EXPECT_NE(text.find("\"NaN:0x7F800001\""), std::string::npos);
  doctest::RegisterTestClasses();
  gw::JsonReaderArchive in(text);
  doctest::TestObject back;
  gw::FixedObject(in, nullptr, back);
  ASSERT_EQ(back.weights.size(), o.weights.size());
  for (size_t i = 0; i < o.weights.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(back.weights[i]), std::bit_cast<uint32_t>(o.weights[i])) << i;
  }
}

TEST(JsonArchive, BadDocumentsAreRefusedWithThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each document must be refused, and the message must contain the listed text. Both float inputs
  // just outside float32 range and NaN texts with the wrong digit count, a sign or unaccepted bits
  // are refused. A pair needs exactly two elements, so one or three fail. A blob's size must match
  // its decoded length, here 3 against 2 bytes.
  const Case cases[] = {
      {R"({"class": "TestSlide", "version": 5, "dispalyTime": 3})", "unknown key \"dispalyTime\""},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "DS_Nothing", "version": 1}]})",
       "unknown class \"DS_Nothing\" at /objects/0 in TestSlide"},
      {R"({"class": "TestLight", "version": 1})", "unknown class \"TestLight\""},
      {R"({"class": "TestSlide"})", "missing \"version\""},
      {R"({"version": 5})", "missing \"class\""},
      {R"({"class": "TestSlide", "version": -1})", "/version"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": "ten"})", "expected a number at /displayTime"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": 1e300})", "float32 range"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": -3.40282357e38})", "float32 range"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": "NaN:0x3F800000"})", "bits of a NaN"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": "NaN:0x7FC0000"})", "bits of a NaN"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": "NaN:0x7FC000001"})", "bits of a NaN"},
      {R"({"class": "TestSlide", "version": 5, "displayTime": "NaN:0x+FC00001"})", "bits of a NaN"},
      {R"({"class": "TestSlide", "version": 5, "objects": {}})", "expected a list at /objects"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "u8": 256}]})",
       "integer from 0 to 255 at /objects/0/u8 in TestObject"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "i16": 1.5}]})",
       "/objects/0/i16"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "b8": 1}]})",
       "expected true or false"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "pair": [1]}]})",
       "pair"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "guid": "{x}"}]})",
       "expected a GUID"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "blob": {"data": "AQI"}}]})",
       "malformed base64"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "blob": {"size": 3, "data": "AQI="}}]})",
       "byte count 3 does not match the 2 bytes"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "link": {"bogus": 1}}]})",
       "unknown key \"bogus\""},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2,
           "timeline": {"class": "Other", "version": 1}}]})",
       "expected class \"TestTimeline\""},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "origin": {"z": 1}}]})",
       "unknown key \"z\" at /objects/0/origin"},
      {R"({"class": "TestSlide", "version": 5,)", "parse error"},
      {"", "parse error"},
      {"[1, 2]", "expected an object"},
      // A key given twice would leave it open which value counts.
      {R"({"class": "TestSlide", "version": 5, "displayTime": 1, "displayTime": 2})",
       "key \"displayTime\" given twice at /"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2,
           "blob": {"data": "AQI=", "data": "AQI="}}]})",
       "key \"data\" given twice at /objects/0/blob"},
      {R"({"class": "TestSlide", "version": 5, "objects": [{"class": "TestObject", "version": 2, "pair": [1, 2, 3]}]})",
       "pair"},
  };
  for (const Case& c : cases) {
    const std::string message = JsonError(c.json);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.json << "\n -> " << message;
  }
}

// Text taken from the document is cut short in messages.
TEST(JsonArchive, LongKeysAndClassNamesAreShortenedInMessages) {
  // A 100,000-byte key must appear in the message only as a prefix plus its byte count, with the
  // whole message under 300 characters. Unknown class names are shortened the same way.
  const std::string key(100000, 'k');
  const std::string message = JsonError(R"({"class": "TestSlide", "version": 5, ")" + key + R"(": 1})");
  EXPECT_NE(message.find("unknown key \"kkkk"), std::string::npos) << message.substr(0, 200);
  EXPECT_NE(message.find("(100000 bytes)"), std::string::npos);
  EXPECT_LT(message.size(), 300u);
  const std::string unknown =
      JsonError(R"({"class": "TestSlide", "version": 5, "objects": [{"class": ")" + key + R"(", "version": 1}]})");
  EXPECT_NE(unknown.find("unknown class"), std::string::npos);
  EXPECT_LT(unknown.size(), 300u);
}

// A file gets the same text as the in-memory writer, in pieces, with large blocks intact.
TEST(JsonArchive, StreamingWriterWritesTheSameText) {
  auto slide = MakeSlide();
  auto* object = static_cast<doctest::TestObject*>(slide->objects[0].get());
  // A 300,000-byte blob, filled with i * 7 cut to a byte, makes the writer handle one large block.
  object->blob.bytes.assign(300000, 0);
  for (size_t i = 0; i < object->blob.bytes.size(); ++i) object->blob.bytes[i] = static_cast<uint8_t>(i * 7);
  for (int indent : {-1, 2}) {
    gw::JsonWriterArchive memory;
    gw::WriteObject(memory, nullptr, slide.get());
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      gw::JsonWriterArchive streamed(file, indent);
      gw::WriteObject(streamed, nullptr, slide.get());
      EXPECT_TRUE(streamed.Flush());
    }
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    // The streamed text must equal the in-memory text at the same indent, and reading it back must
    // give the same stream bytes.
    EXPECT_EQ(text, memory.Text(indent)) << indent;
    auto back = SlideFromJson(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ToStream(*back), ToStream(*slide));
  }
}

TEST(JsonArchive, NestingIsLimited) {
  // Deep JSON arrays are refused by the parser; deep objects by the archive.
  EXPECT_NE(JsonError(std::string(100000, '[')).find("nesting deeper"), std::string::npos);

  // Each level opens an object and a children list, and one level more than kMaxNestingDepth is
  // built. The expected message comes from the archive, so the parser must accept this depth and
  // the archive's own count must refuse it.
  std::string deep;
  for (int i = 0; i < gw::kMaxNestingDepth + 1; ++i)
    deep += R"({"class": "TestObject", "version": 2, "children": [)";
  deep += "null";
  for (int i = 0; i < gw::kMaxNestingDepth + 1; ++i) deep += "]}";
  doctest::RegisterTestClasses();
  gw::JsonReaderArchive ar(deep);
  try {
    std::unique_ptr<DS_ABObj_Constructor> object(gw::ReadObject(ar));
    ADD_FAILURE() << "no error";
  } catch (const gw::HResultException& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 100"), std::string::npos) << e.what();
  }
}

TEST(JsonArchive, WriterRefusesDuplicateFieldNames) {
  gw::JsonWriterArchive ar;
  // The second write of "speed" inside the same record must throw.
  ar.BeginRecord(nullptr);
  int32_t v = 1;
  ar.Int32("speed", v);
  EXPECT_THROW(ar.Int32("speed", v), gw::HResultException);
}

}  // namespace
