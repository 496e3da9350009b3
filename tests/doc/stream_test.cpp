/*
 * Checks the binary object stream byte by byte. StreamWriter emits little-endian scalars and
 * length-prefixed UTF-16 strings, and StreamWriterArchive adds tagged object headers on top.
 * StreamReaderArchive, or the lower-level DS_IOF_R, reads the same layout back from a
 * ResourceBuffer. The helpers write a test object through WriteObject and read it back through the
 * object registry, which needs RegisterTestClasses first. Bad input surfaces as an
 * HResultException with kE_MediaNotFound whose message names the byte offset, the field and the
 * enclosing classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "doc/ds_iof_r.h"
#include "doc/guid.h"
#include "doc/object_io.h"
#include "doc/resource_link.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_types.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "testing/doc_test_classes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each UTF-16 unit goes out low byte first, as the stream stores strings.
void AppendUtf16(Bytes& out, std::u16string_view text) {
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
}

Bytes WriteObjectBytes(DS_IOF_Item& object) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  gw::WriteObject(ar, nullptr, &object);
  return writer.TakeBytes();
}

// Reads one tagged TestObject from `bytes` through the object registry.
std::unique_ptr<DS_ABObj_Constructor> ReadObjectBytes(const Bytes& bytes, size_t* consumed = nullptr) {
  doctest::RegisterTestClasses();
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  std::unique_ptr<DS_ABObj_Constructor> object(ar.ReadObject());
  // The buffer position after the read lets tests check that an object consumed exactly its own
  // bytes.
  if (consumed) *consumed = buffer.Position();
  return object;
}

// The media error and its message, or an empty message when nothing was thrown.
std::string ReadError(const Bytes& bytes) {
  try {
    ReadObjectBytes(bytes);
  } catch (const gw::HResultException& e) {
    EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
    return e.what();
  }
  // An empty string means the read did not throw.
  return {};
}

TEST(ObjectStream, ProjectBeginsWithHeaderAndRootTag) {
  Bytes expected = {0xFF, 0xFE, 0xFF, 0x0B};
  AppendUtf16(expected, u"QTK v 4.0.0");
  // 0x12 is 18, the length of the root class name; the version follows as a four-byte
  // little-endian 1.
  expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, 0x12});
  AppendUtf16(expected, u"DS_SlideShow_Light");
  expected.insert(expected.end(), {1, 0, 0, 0});

  gw::StreamWriter writer;
  gw::StreamWriterArchive out(writer);
  out.WriteHeader();
  gw::ObjectHeader root{u"DS_SlideShow_Light", 1};
  ASSERT_TRUE(out.BeginObject(nullptr, root));
  out.EndObject();
  EXPECT_EQ(writer.Bytes(), expected);

  ResourceBuffer buffer(expected.data(), expected.size());
  gw::StreamReaderArchive in(buffer);
  EXPECT_EQ(in.ReadHeader(), u"QTK v 4.0.0");
  gw::ObjectHeader header;
  ASSERT_TRUE(in.BeginObject(nullptr, header));
  in.EndObject();
  EXPECT_EQ(header.className, u"DS_SlideShow_Light");
  EXPECT_EQ(header.version, 1u);
  EXPECT_EQ(buffer.Remaining(), 0u);
}

// Length forms at and around their limits: header bytes and total size.
TEST(ObjectStream, StringsTakeTheShortestLengthForm) {
  struct Case {
    size_t length;
    Bytes header;
  };
  // After the three marker bytes, a length up to 254 takes one byte. 0xFF escapes to a 16-bit
  // length, so 300 = 0x012C is 2C 01. 0xFFFF escapes again to a 32-bit length, so 70000 =
  // 0x00011170 is 70 11 01 00. The values 255 and 65535 are the first lengths that need each
  // longer form.
  const Case cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0x00}},
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}},
      {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ds_string text(c.length, u'a');
    // The (i % 3) * 0x100 term gives some units a nonzero high byte, so byte order within each
    // unit is checked too.
    for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char16_t>(0x41 + i % 26 + (i % 3) * 0x100);
    gw::StreamWriter writer;
    writer.WriteString(text);
    const Bytes& bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), c.header.size() + 2 * c.length);
    EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), bytes.begin()));
    Bytes body(c.header);
    AppendUtf16(body, text);
    EXPECT_EQ(bytes, body);

    ResourceBuffer buffer(bytes.data(), bytes.size());
    DS_IOF_R<ResourceBuffer> reader(&buffer);
    // Starting from a non-empty value shows ReadString replaces the target instead of appending to
    // it.
    ds_string back = u"stale";
    reader.ReadString(&back);
    EXPECT_EQ(back, text);
    EXPECT_EQ(buffer.Remaining(), 0u);
  }
}

TEST(ObjectStream, StringMarkersAreNotCheckedAndNulEndsTheText) {
  // These marker bytes differ from the usual ones yet are accepted; the length that follows is 5
  // units.
  Bytes bytes = {0x00, 0x11, 0x22, 0x05};
  AppendUtf16(bytes, std::u16string_view(u"ab\0cd", 5));
  bytes.insert(bytes.end(), {0x2A, 0, 0, 0});
  ResourceBuffer buffer(bytes.data(), bytes.size());
  DS_IOF_R<ResourceBuffer> reader(&buffer);
  ds_string text;
  reader.ReadString(&text);
  EXPECT_EQ(text, u"ab");
  uint32_t after = 0;
  reader.ReadUInt32(&after);  // the bytes behind the NUL were consumed
  EXPECT_EQ(after, 42u);
}

TEST(ObjectStream, EmptyBlobAndLinkWithoutPayload) {
  gw::StreamWriter writer;
  writer.WriteBlob({u"n", {}});
  writer.WriteResourceLink({6, u"m", {}, u"p"});
  // The empty blob is a zero four-byte count followed by its name string. The link is the uint32
  // 6, the string "m", four zero bytes for the empty payload, and the string "p".
  Bytes expected = {0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'n', 0};
  expected.insert(expected.end(), {6, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'm', 0, 0, 0, 0, 0,
                                   0xFF, 0xFE, 0xFF, 1, 'p', 0});
  EXPECT_EQ(writer.Bytes(), expected);

  ResourceBuffer buffer(expected.data(), expected.size());
  DS_IOF_R<ResourceBuffer> reader(&buffer);
  // Prefilled values show that reading overwrites the blob and empties the link's payload.
  gw::DataBlob blob{u"x", {1, 2}};
  reader.ReadBlob(&blob);
  EXPECT_EQ(blob, (gw::DataBlob{u"n", {}}));
  ResourceLink link;
  link.payload = {9};
  reader.ReadResourceLink(&link);
  EXPECT_EQ(link, (ResourceLink{6, u"m", {}, u"p"}));
  EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST(ObjectStream, ScalarEncodingsAreLittleEndian) {
  gw::StreamWriter w;
  w.WriteUInt8(0xAB);
  w.WriteBool8(true);
  w.WriteInt16(-2);
  w.WriteInt32(0x01020304);
  w.WriteBool32(true);
  w.WriteFloat(1.0f);
  w.WriteInt64(0x0102030405060708LL);
  w.WriteIntPair({3, -1});
  // In this layout -2 as int16 is FE FF and 1.0f is 00 00 80 3F. The int64 comes out
  // byte-reversed, and the pair is two int32 values: 3, then FF FF FF FF for -1.
  const Bytes expected = {0xAB, 1, 0xFE, 0xFF, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0x80, 0x3F,
                          8, 7, 6, 5, 4, 3, 2, 1, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(w.Bytes(), expected);

  // bool8 and bool32: any nonzero value is true.
  const Bytes flags = {2, 0, 0, 0, 1, 0};
  ResourceBuffer buffer(flags.data(), flags.size());
  gw::StreamReaderArchive ar(buffer);
  bool b8 = false, b32 = false;
  // Bool8 consumes the single byte 2. Bool32 then reads 0, 0, 0, 1, which is 0x01000000 and also
  // true.
  ar.Bool8("b8", b8);
  ar.Bool32("b32", b32);
  EXPECT_TRUE(b8);
  EXPECT_TRUE(b32);
}

TEST(ObjectStream, WriteSlotsOfTheReaderDoNothing) {
  const Bytes bytes = {1, 2, 3, 4};
  ResourceBuffer buffer(bytes.data(), bytes.size());
  DS_IOF_R<ResourceBuffer> reader(&buffer);
  DS_IOF_Virtual& stream = reader;
  ds_string s = u"x";
  uint32_t u = 5;
  // These calls go through the DS_IOF_Virtual base. On a reader the write slots leave the position
  // at 0, so the following read still sees the first four bytes.
  stream.WriteString(&s);
  stream.WriteUInt32(&u);
  EXPECT_EQ(buffer.Position(), 0u);
  stream.ReadUInt32(&u);
  EXPECT_EQ(u, 0x04030201u);
}

TEST(Guid, RegistryFormBothWays) {
  gw::Guid g;
  // Lowercase hex is accepted on input, while GuidToString writes uppercase.
  ASSERT_TRUE(gw::GuidFromString(u"{6b29fc40-ca47-1067-B31D-00dd010662da}", g));
  EXPECT_EQ(g.data1, 0x6B29FC40u);
  EXPECT_EQ(g.data2, 0xCA47u);
  EXPECT_EQ(g.data3, 0x1067u);
  EXPECT_EQ(g.data4[0], 0xB3);
  EXPECT_EQ(g.data4[7], 0xDA);
  EXPECT_EQ(gw::GuidToString(g), u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");

  // Empty text, missing braces, a non-hex digit, a wrong separator and trailing text are each
  // refused.
  for (std::u16string_view bad :
       {u"", u"6B29FC40-CA47-1067-B31D-00DD010662DA", u"{6B29FC40-CA47-1067-B31D-00DD010662DX}",
        u"{6B29FC40+CA47-1067-B31D-00DD010662DA}", u"{6B29FC40-CA47-1067-B31D-00DD010662DA}x"}) {
    // out starts as a nonzero GUID so a refusal visibly resets it to zero.
    gw::Guid out = g;
    EXPECT_FALSE(gw::GuidFromString(bad, out));
    EXPECT_TRUE(out.IsZero());
  }
}

TEST(ObjectStream, MalformedGuidStringReadsAsZero) {
  gw::StreamWriter w;
  w.WriteString(u"{not a guid}");
  ResourceBuffer buffer(w.Bytes().data(), w.Size());
  gw::StreamReaderArchive ar(buffer);
  gw::Guid g;
  // A nonzero start makes the reset to zero observable; the whole string is still consumed, as the
  // Remaining check shows.
  g.data1 = 1;
  ar.GuidString("guid", g);
  EXPECT_TRUE(g.IsZero());
  EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST(ObjectStream, EveryEncodingRoundTripsByteForByte) {
  auto original = doctest::MakeFullObject(3);
  const Bytes first = WriteObjectBytes(*original);
  size_t consumed = 0;
  auto read = ReadObjectBytes(first, &consumed);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(consumed, first.size());
  auto* object = static_cast<doctest::TestObject*>(read.get());
  EXPECT_EQ(object->u8, 200);
  EXPECT_EQ(object->i64, INT64_MIN);
  EXPECT_EQ(object->u32, 0xFFFFFFFFu);
  EXPECT_EQ(object->text, original->text);
  EXPECT_EQ(object->guid, original->guid);
  EXPECT_EQ(object->blob, original->blob);
  EXPECT_EQ(object->link, original->link);
  EXPECT_EQ(object->weights, original->weights);
  EXPECT_EQ(object->timeline.keys, original->timeline.keys);
  ASSERT_EQ(object->children.size(), 2u);
  // A null child round-trips as null instead of being dropped, so the list keeps both entries.
  EXPECT_NE(object->children[0], nullptr);
  EXPECT_EQ(object->children[1], nullptr);
  EXPECT_EQ(WriteObjectBytes(*object), first);
}

TEST(ObjectStream, OlderVersionReadsWithoutNewerFields) {
  doctest::TestObject v1;
  // Version 1 does not carry the label, so this value never reaches the stream and the reader
  // leaves its default.
  v1.label = u"never written";
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  gw::ObjectHeader header{u"TestObject", 1};
  ar.BeginObject(nullptr, header);
  v1.Serialize(ar, 1);
  ar.EndObject();
  size_t consumed = 0;
  auto read = ReadObjectBytes(w.Bytes(), &consumed);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(consumed, w.Size());
  EXPECT_EQ(static_cast<doctest::TestObject*>(read.get())->label, u"unlabelled");
}

// Every prefix of a valid stream fails cleanly with the offset and the class in the message.
TEST(ObjectStream, TruncatedInputGivesTheMediaError) {
  const Bytes full = WriteObjectBytes(*doctest::MakeFullObject(2));
  for (size_t size = 0; size < full.size(); ++size) {
    const Bytes prefix(full.begin(), full.begin() + size);
    const std::string message = ReadError(prefix);
    ASSERT_NE(message.find("byte offset"), std::string::npos) << "size " << size << ": " << message;
    // The tag begins with four header bytes plus 2 × 10 bytes for "TestObject", 24 in all. From
    // there on the class name is known and must appear in the message.
    if (size >= 24) {  // behind the class name
      EXPECT_NE(message.find("TestObject"), std::string::npos) << message;
    }
  }
}

TEST(ObjectStream, OversizedLengthsAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* expected;
  };
  Bytes hugeString = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
  Bytes hugeBlob = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0};
  // hugeString's 32-bit length 0xFFFFFFFF at two bytes per unit needs 8589934590 bytes against the
  // 2 left. hugeBlob's count 0x7FFFFFFF and hugeCount's 0x0FFFFFFF are compared with the remaining
  // bytes; the list count is first multiplied by its 4-byte minimum element size. Each error
  // reports offset 0, where the field begins.
  const Case cases[] = {
      {"string", hugeString, "needs 8589934590 bytes, 2 left at byte offset 0 while reading string field \"name\""},
      {"blob", hugeBlob, "byte count 2147483647 exceeds the 3 bytes left at byte offset 0"},
      {"count", hugeCount, "count 268435455 of elements of at least 4 bytes exceeds the 4 bytes left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
    gw::StreamReaderArchive ar(buffer);
    try {
      if (std::string(c.name) == "string") {
        ds_string s;
        ar.String("name", s);
      } else if (std::string(c.name) == "blob") {
        gw::DataBlob blob;
        ar.Blob("mask", blob);
      } else {
        std::vector<float> list;
        gw::ListOf(ar, "weights", list, 4, [](gw::Archive& a, float& v) { a.Float(nullptr, v); });
      }
      ADD_FAILURE() << "no error";
    } catch (const gw::HResultException& e) {
      EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(ObjectStream, ErrorNamesFieldAndEnclosingClasses) {
  Bytes bytes = WriteObjectBytes(*doctest::MakeFullObject(2));
  // The parent ends with its child and an empty entry ("" and version 0, 8 bytes). Cut 30
  // bytes into the child: behind its tag (28 bytes), inside its first fields.
  const Bytes child = WriteObjectBytes(*doctest::MakeFullObject(1));
  // The full parent minus its trailing 8-byte empty entry and the child's bytes ends where the
  // child starts. Adding 30 back leaves 2 bytes past the child's 28-byte tag.
  bytes.resize(bytes.size() - 8 - child.size() + 30);
  const std::string message = ReadError(bytes);
  EXPECT_NE(message.find("in TestObject > TestObject"), std::string::npos) << message;
  EXPECT_NE(message.find("field \""), std::string::npos) << message;
}

TEST(ObjectStream, NestingIsLimitedTo100Objects) {
  // Builds a chain of depth TestObjects, each the only child of the one before.
  auto chain = [](int depth) {
    auto root = std::make_unique<doctest::TestObject>();
    doctest::TestObject* leaf = root.get();
    for (int i = 1; i < depth; ++i) {
      leaf->children.push_back(std::make_unique<doctest::TestObject>());
      leaf = static_cast<doctest::TestObject*>(leaf->children.back().get());
    }
    return WriteObjectBytes(*root);
  };
  // Each TestObject holds a fixed nested timeline one level further down.
  EXPECT_NE(ReadObjectBytes(chain(gw::kMaxNestingDepth - 1)), nullptr);
  // A chain of kMaxNestingDepth - 1 objects puts the deepest timeline exactly at the limit; one
  // more object goes over it.
  const std::string message = ReadError(chain(gw::kMaxNestingDepth));
  EXPECT_NE(message.find("nested deeper than 100"), std::string::npos) << message;
}

}  // namespace
