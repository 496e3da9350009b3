// The camera's stream versions and JSON form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "slideshow/dsm_camera.h"
#include "support/stream_bytes.h"

namespace {

// A camera's tag and version, written by hand; its fields follow.
gw::test::StreamBytes Block(uint32_t version) { return {u"DSM_Camera", version}; }

// Reads the bytes into an existing camera and expects ReadFixed to answer 0. Fields that the
// stream leaves out keep their prior values.
void Read(const std::vector<uint8_t>& bytes, DSM_Camera& camera) { EXPECT_EQ(gw::test::ReadFixed(camera, bytes), 0u); }

// Writes the tagged form, which begins with Block's tag and version.
std::vector<uint8_t> Write(DSM_Camera& camera) { return gw::test::WriteTagged(camera); }

TEST(CameraStream, VersionThreeWithKeyPoints) {
  DSM_Camera camera;
  // Version 3 stores the mode, view width and height, a key-point count, and per key point an
  // integer then x, y, z and duration. Then come zoom 150 and speed 25 (scaled 1.5 and 0.5) and
  // the border link. The per-point integer 99 is written back as 0.
  Read(Block(3).I32(2).U32(819).U32(614)
           .U32(2).I32(0).F(10).F(20).F(0).F(2.5f)
                  .I32(99).F(30).F(40).F(5).F(4)
           .U32(150).U32(25).Link(u"C:\\pics\\border.bmp", 1234567890123LL).Get(),
       camera);
  EXPECT_EQ(camera.mode.Value(), 2);
  EXPECT_EQ(camera.viewWidth.Value(), 819u);
  EXPECT_EQ(camera.viewHeight.Value(), 614u);
  ASSERT_EQ(camera.keyPoints.size(), 2u);
  EXPECT_EQ(camera.keyPoints[0]->position.Value(), (gw::Vec3{10, 20, 0}));
  EXPECT_EQ(camera.keyPoints[0]->duration.Value(), 2.5f);
  EXPECT_EQ(camera.keyPoints[1]->position.Value(), (gw::Vec3{30, 40, 5}));
  EXPECT_FLOAT_EQ(camera.zoom.Scaled(), 1.5f) << "set, so the scaled value follows";
  EXPECT_FLOAT_EQ(camera.speed.Scaled(), 0.5f);
  EXPECT_EQ(camera.borderPicture.name, u"C:\\pics\\border.bmp");
  EXPECT_EQ(camera.borderPicture.number, 1234567890123LL);

  // Written back as version 3 with the unused value as 0.
  EXPECT_EQ(Write(camera),
            Block(3).I32(2).U32(819).U32(614)
                .U32(2).I32(0).F(10).F(20).F(0).F(2.5f).I32(0).F(30).F(40).F(5).F(4)
                .U32(150).U32(25).Link(u"C:\\pics\\border.bmp", 1234567890123LL).Get());
}

// An older stream's version, the 32-bit switch stored where version 3 keeps the mode, and the mode
// it must become.
struct OldCase {
  uint32_t version;
  int32_t storedSwitch;
  int expectedMode;
};

TEST(CameraStream, OlderVersionsConvertTheSwitchToAMode) {
  // Any nonzero switch, even -5, becomes mode 1, and zero becomes 0. After the switch come zoom
  // 110 and speed 60 (scaled 1.1 and 1.2). Only version 2 adds the border link, so version 1 keeps
  // the default number 6.
  const OldCase cases[] = {{2, 7, 1}, {2, 0, 0}, {1, 1, 1}, {1, -5, 1}, {1, 0, 0}};
  for (const OldCase& c : cases) {
    DSM_Camera camera;
    camera.mode.Set(2);
    camera.viewWidth.Set(11);
    camera.keyPoints.push_back(std::make_shared<CameraKeyPoint>());
    gw::test::StreamBytes block = Block(c.version);
    block.I32(c.storedSwitch).U32(110).U32(60);
    if (c.version >= 2) block.Link(u"common_res.dll", 9);
    Read(block.Get(), camera);
    SCOPED_TRACE(testing::Message() << "version " << c.version << " switch " << c.storedSwitch);
    EXPECT_EQ(camera.mode.Value(), c.expectedMode);
    // The mode's undo cache must hold the converted value as well.
    EXPECT_EQ(camera.mode.UndoControl().Cached(), c.expectedMode) << "undo cache follows";
    EXPECT_FLOAT_EQ(camera.zoom.Scaled(), 1.1f);
    EXPECT_FLOAT_EQ(camera.speed.Scaled(), 1.2f);
    EXPECT_EQ(camera.viewWidth.Value(), 11u) << "no view size stored";
    EXPECT_EQ(camera.keyPoints.size(), 1u) << "no key points stored";
    EXPECT_EQ(camera.borderPicture.number, c.version >= 2 ? 9 : 6);
  }
}

// The key-point count is far beyond what the remaining bytes can hold. FixedObject throws
// HResultException and nothing is appended to keyPoints.
TEST(CameraStream, AKeyPointCountBeyondTheBytesLeftIsRefused) {
  DSM_Camera camera;
  const std::vector<uint8_t> bytes =
      Block(3).I32(2).U32(1).U32(1).U32(0x08000000).I32(0).F(1).Get();
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  EXPECT_THROW(gw::FixedObject(ar, nullptr, camera), gw::HResultException);
  EXPECT_TRUE(camera.keyPoints.empty());
}

TEST(CameraStream, JsonRoundTrip) {
  DSM_Camera a;
  a.mode.Set(2);
  a.zoom.Set(140);
  a.viewWidth.Set(640);
  a.viewHeight.Set(480);
  auto k = std::make_shared<CameraKeyPoint>();
  k->position.Set({1, 2, 3});
  k->duration.Set(4);
  // Both entries refer to one key point. The JSON form writes each entry, so b reads two.
  a.keyPoints = {k, k};  // shared references write one value per entry
  gw::JsonWriterArchive out;
  a.Write(out);
  const std::string text = out.Text();

  DSM_Camera b;
  gw::JsonReaderArchive in(text);
  gw::FixedObject(in, nullptr, b);
  EXPECT_EQ(b.mode.Value(), 2);
  EXPECT_FLOAT_EQ(b.zoom.Scaled(), 1.4f);
  EXPECT_EQ(b.viewHeight.Value(), 480u);
  ASSERT_EQ(b.keyPoints.size(), 2u);
  EXPECT_EQ(b.keyPoints[1]->position.Value(), (gw::Vec3{1, 2, 3}));
  EXPECT_EQ(b.borderPicture, a.borderPicture);
  // Comparing the binary forms checks that every field, including the untouched border picture,
  // survives the JSON round trip.
  EXPECT_EQ(Write(b), Write(a));
}

}  // namespace
