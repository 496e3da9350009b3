// The common description block: every version, the newest written, reading through the
// object registry, JSON.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "support/stream_bytes.h"
#include "testing/test_spot_kind.h"

namespace {

using objtest::TestSpotConstructor;

// Hand-written stream bytes with the timeline block.
class Bytes : public gw::test::StreamBytesOf<Bytes> {
 public:
  // A timeline block: mode, fade style, fade in and out (hundredths), no envelopes.
  Bytes& Timeline(int32_t mode, int32_t style, uint32_t fadeIn, uint32_t fadeOut) {
    // Only the mode, style and fades vary; the four 100s and the trailing zero are written the
    // same way in every block.
    return Str(u"DS_TimeLineControl").U32(1).I32(mode).I32(style).U32(100).U32(100)
        .U32(100).U32(100).U32(fadeIn).U32(fadeOut).U32(0);
  }
};

// When left is given, it receives the number of bytes the read did not consume.
std::unique_ptr<DS_ABObj_Constructor> ReadObjectFrom(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  return gw::test::ReadDescription(bytes, left);
}
std::vector<uint8_t> WriteObjectTo(DS_IOF_Item& item) { return gw::test::WriteTagged(item); }

class ObjectStream : public testing::Test {
 protected:
  // The test kind is registered before each test, so reads can resolve "GwTestSpot" through the
  // object registry.
  void SetUp() override { objtest::RegisterTestSpot(); }
};

TEST_F(ObjectStream, EveryVersionOfTheCommonBlockReadsWithItsConversions) {
  struct Case {
    uint32_t version;
    std::vector<uint8_t> block;  // after the tag and version
    unsigned depth;
    int mode;
    float fadeIn;
  };
  // Version 1 has no timeline, so fadeIn keeps its 0.5 default; version 2 stores 200 hundredths,
  // read as 2.0; version 3 adds depth 250 and stores 25, read as 0.25.
  const std::vector<Case> cases = {
      // Version 1: the name only; depth and timeline keep their defaults.
      {1, Bytes().Str(u"Wave brush").Get(), 100, 0, 0.5f},
      // Version 2: a timeline, no depth.
      {2, Bytes().Str(u"Wave brush").Timeline(1, 0, 200, 50).Get(), 100, 1, 2.0f},
      {3, Bytes().Str(u"Wave brush").U32(250).Timeline(2, 2, 25, 50).Get(), 250, 2, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The outer header: kind name, kind version 2, colour and size, then the common block's tag
    // and the version under test.
    std::vector<uint8_t> bytes = Bytes().Str(u"GwTestSpot").U32(2).U32(0x00336699).F(8)
                                     .Str(u"DS_ABObj_Constructor").U32(c.version).Get();
    bytes.insert(bytes.end(), c.block.begin(), c.block.end());
    bytes.push_back(0xAB);  // whatever follows the object stays unread
    size_t left = 0;
    auto object = ReadObjectFrom(bytes, &left);
    ASSERT_NE(object, nullptr);
    // Exactly the trailing marker byte is left, so each version's block is consumed exactly to its
    // end.
    EXPECT_EQ(left, 1u);
    auto& spot = dynamic_cast<TestSpotConstructor&>(*object);
    EXPECT_EQ(spot.color.Value(), 0x00336699u);
    EXPECT_EQ(spot.size, 8.0f);
    EXPECT_EQ(spot.name, u"Wave brush");
    EXPECT_EQ(spot.depth.Value(), c.depth);
    EXPECT_EQ(spot.Timeline().mode.Value(), c.mode);
    EXPECT_FLOAT_EQ(spot.Timeline().fadeIn.Scaled(), c.fadeIn);
  }
}

TEST_F(ObjectStream, WriteProducesTheNewestLayoutWhichReadsBackToTheSameBytes) {
  // The embedded project's form: "DS_ABObj_Constructor", 3, "Wave brush", 100, then the
  // timeline with its nine default numbers.
  TestSpotConstructor spot;
  spot.name = u"Wave brush";
  spot.color.Set(0x00010203);
  spot.size = 3.5f;
  // The newest layout: kind version 2 with the size, common block version 3 with depth 100 and the
  // default timeline of mode 0, style 0 and fades of 50.
  const std::vector<uint8_t> expected = Bytes().Str(u"GwTestSpot").U32(2).U32(0x00010203).F(3.5f)
                                            .Str(u"DS_ABObj_Constructor").U32(3)
                                            .Str(u"Wave brush").U32(100).Timeline(0, 0, 50, 50)
                                            .Get();
  EXPECT_EQ(WriteObjectTo(spot), expected);

  // An older kind version (1: no size) is read and written back as the newest.
  const std::vector<uint8_t> old = Bytes().Str(u"GwTestSpot").U32(1).U32(0x00010203)
                                       .Str(u"DS_ABObj_Constructor").U32(1).Str(u"Wave brush")
                                       .Get();
  auto read = ReadObjectFrom(old);
  ASSERT_NE(read, nullptr);
  // Kind version 1 carries no size, so it is set by hand before the written bytes are compared
  // with the newest form.
  dynamic_cast<TestSpotConstructor&>(*read).size = 3.5f;
  EXPECT_EQ(WriteObjectTo(*read), expected);
}

TEST_F(ObjectStream, ADepthOfZeroIsKeptAsStoredAndDrawnInThePicturePlane) {
  const std::vector<uint8_t> bytes = Bytes().Str(u"GwTestSpot").U32(2).U32(0).F(1)
                                         .Str(u"DS_ABObj_Constructor").U32(3).Str(u"")
                                         .U32(0).Timeline(0, 0, 50, 50).Get();
  auto description = ReadObjectFrom(bytes);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->depth.Value(), 0u);
  // The stored 0 stays in the description, but the runtime object reports depth 100.
  EXPECT_EQ(description->CreateRuntimeObject()->Depth(), 100u);
  // Writing back gives the same bytes, depth 0 included.
  EXPECT_EQ(WriteObjectTo(*description), bytes);
}

TEST_F(ObjectStream, UnknownAndCaseChangedNamesReadAsNothing) {
  // Names match case-sensitively, and the common block's own class name is not a kind that reads
  // on its own.
  for (std::u16string name : {u"gwtestspot", u"DS_ABObj_Constructor", u"NoSuchKind"}) {
    size_t left = 0;
    EXPECT_EQ(ReadObjectFrom(Bytes().Str(name).U32(2).U32(7).Get(), &left), nullptr);
    // Of the bytes after the name and version, only the U32(7), four bytes, is left unread.
    EXPECT_EQ(left, 4u) << "only the name and version are consumed";
  }
}

TEST_F(ObjectStream, AShortStreamEndsTheReadWithTheMediaErrorAndFreesThePartialObject) {
  const int before = objtest::Live().descriptionsAlive;
  const std::vector<uint8_t> full = Bytes().Str(u"GwTestSpot").U32(2).U32(1).F(1)
                                        .Str(u"DS_ABObj_Constructor").U32(3).Str(u"x").U32(100)
                                        .Timeline(1, 0, 50, 50).Get();
  // Cuts are made one byte short, forty bytes short, and after only 20 bytes.
  for (size_t cut : {full.size() - 1, full.size() - 40, size_t{20}}) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<long>(cut));
    try {
      ReadObjectFrom(bytes);
      // Without a throw this records a failure and the loop goes on to the next cut.
      ADD_FAILURE() << "expected the media error";
    } catch (const gw::HResultException& e) {
      EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
    }
    // The live count is back at the baseline, so the partly read description was deleted when the
    // read threw.
    EXPECT_EQ(objtest::Live().descriptionsAlive, before);
  }
}

TEST_F(ObjectStream, JsonRoundTripThroughTheRegistry) {
  TestSpotConstructor a;
  a.name = u"Flight";
  a.depth.Set(50);
  a.color.Set(0x00ABCDEF);
  a.size = 12;
  a.Timeline().mode.Set(2);
  a.Timeline().fadeOut.Set(125);
  a.Timeline().InsertEnvelope({2, 8, 3, 6});

  gw::JsonWriterArchive out;
  // The archive is written directly from the description, with no owner passed in the first
  // argument.
  gw::WriteObject(out, nullptr, &a);
  const std::string text = out.Text();
  EXPECT_NE(text.find("\"class\": \"DS_ABObj_Constructor\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"depth\": 50"), std::string::npos) << text;

  gw::JsonReaderArchive in(text);
  std::unique_ptr<DS_ABObj_Constructor> read(gw::ReadObject(in));
  ASSERT_NE(read, nullptr);
  auto& b = dynamic_cast<TestSpotConstructor&>(*read);
  EXPECT_EQ(b.name, u"Flight");
  EXPECT_EQ(b.depth.Value(), 50u);
  EXPECT_EQ(b.color.Value(), 0x00ABCDEFu);
  EXPECT_EQ(b.size, 12.0f);
  EXPECT_EQ(b.Timeline().mode.Value(), 2);
  EXPECT_FLOAT_EQ(b.Timeline().fadeOut.Scaled(), 1.25f);
  EXPECT_EQ(b.Timeline().Envelopes(), a.Timeline().Envelopes());
  // Equal binary writes show that every field the stream form stores came through JSON unchanged.
  EXPECT_EQ(WriteObjectTo(b), WriteObjectTo(a)) << "JSON keeps every stored field";
}

TEST_F(ObjectStream, JsonWithoutTheCommonBlockKeepsItsDefaults) {
  gw::JsonReaderArchive in(R"({"class": "GwTestSpot", "version": 2, "color": 5, "size": 2})");
  std::unique_ptr<DS_ABObj_Constructor> read(gw::ReadObject(in));
  ASSERT_NE(read, nullptr);
  // With no "object" key the common block is not read, so depth 100, the empty name and mode 0
  // stay as defaults.
  EXPECT_EQ(read->depth.Value(), 100u);
  EXPECT_EQ(read->name, u"");
  EXPECT_EQ(read->Timeline().mode.Value(), 0);
}

TEST_F(ObjectStream, JsonRefusesACommonBlockOfAnotherClass) {
  gw::JsonReaderArchive in(
      R"({"class": "GwTestSpot", "version": 2, "object": {"class": "DS_Other", "version": 3}})");
  // A nested block whose class is not DS_ABObj_Constructor throws instead of being read.
  EXPECT_THROW(std::unique_ptr<DS_ABObj_Constructor>(gw::ReadObject(in)), gw::HResultException);
}

}  // namespace
