// The plain background's stream block by version, its JSON form, and reading it through
// the background registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "background_fixture.h"
#include "base/error.h"
#include "doc/json_archive.h"
#include "doc/read_object.h"
#include "classes/register_all_classes.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"
#include "support/stream_bytes.h"

namespace gw::test {
namespace {

// A block written value by value, with the camera block.
class Block : public StreamBytesOf<Block> {
 public:
  // A version-3 camera: mode, view size, no key points, zoom, speed, border link.
  Block& Camera(int32_t mode, uint32_t vw, uint32_t vh, uint32_t zoom, uint32_t speed) {
    // The border link written here is the same key as kDefaultBorder, so every block built with
    // Camera reads back that border. Zoom and speed are raw integers; the reads below show a zoom
    // of 150 coming back scaled as 1.5.
    return Str(u"DSM_Camera").U32(3).I32(mode).U32(vw).U32(vh).U32(0).U32(zoom).U32(speed)
        .Link(u"common_res.dll", 6);
  }
};

// Members are declared device, view, store, scope, so the scope that points at the other three is
// destroyed first and the device last.
class BackgroundStreamTest : public ::testing::Test {
 protected:
  // Registration runs once for the suite, before any test, so ReadBackground can turn the leading
  // tag into a background.
  static void SetUpTestSuite() { RegisterAllClasses(); }

  // Reads a tagged background through the registry; the whole block must be used.
  std::unique_ptr<DS_2D_Light> Read(const std::vector<uint8_t>& bytes) {
    ResourceBuffer buffer(bytes.data(), bytes.size());
    StreamReaderArchive ar(buffer);
    std::unique_ptr<DS_2D_Light> bg(ReadBackground(ar));
    // EXPECT rather than ASSERT keeps the returned object usable by the caller; bytes left over
    // mean a field of that version was not read.
    EXPECT_EQ(buffer.Remaining(), 0u);
    return bg;
  }
  static std::vector<uint8_t> Write(DS_2D_Light& bg) { return WriteTagged(bg); }

  gfx::RecordingDevice device;
  ScreenView view;
  TestStore pictures{device};
  CurrentScope scope{&device, &view, &pictures.store};
};

TEST_F(BackgroundStreamTest, EachVersionReadsItsFields) {
  // Version 1: no fields, the defaults stay.
  auto v1 = Read(Block().Str(u"DS_2D_Light").U32(1).Get());
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->picture.Key(), kDefaultPicture);
  EXPECT_EQ(v1->camera.zoom.Value(), 120u);

  // Version 2: the picture link only.
  auto v2 = Read(Block().Str(u"DS_2D_Light").U32(2).Link(u"C:\\shows\\beach.jpg", 1262304000).Get());
  ASSERT_TRUE(v2);
  EXPECT_EQ(v2->picture.Key(), (ResourceKey{u"C:\\shows\\beach.jpg", 1262304000}));
  EXPECT_EQ(v2->camera.mode.Value(), 0);

  // Version 3: the link and the camera.
  auto v3 = Read(Block().Str(u"DS_2D_Light").U32(3).Link(u"common_res.dll", 107)
                     .Camera(1, 640, 480, 150, 25).Get());
  ASSERT_TRUE(v3);
  EXPECT_EQ(v3->picture.Key(), (ResourceKey{u"common_res.dll", 107}));
  EXPECT_EQ(v3->camera.mode.Value(), 1);
  EXPECT_EQ(v3->camera.viewWidth.Value(), 640u);
  EXPECT_FLOAT_EQ(v3->camera.zoom.Scaled(), 1.5f);
  EXPECT_EQ(v3->camera.borderPicture, kDefaultBorder);

  // Neither CreateDeviceObjects nor PrepareDeviceState was called, so reading alone leaves the
  // texture empty.
  EXPECT_FALSE(v3->PictureTexture()) << "nothing is looked up while reading";
}

TEST_F(BackgroundStreamTest, WritesVersionThree) {
  auto bg = Read(Block().Str(u"DS_2D_Light").U32(2).Link(u"C:\\shows\\beach.jpg", 1262304000).Get());
  ASSERT_TRUE(bg);
  // Reading version 2 and writing again gives version 3: the camera written is the default one,
  // with mode 0, a 0 × 0 view, zoom 120 and speed 50.
  EXPECT_EQ(Write(*bg), Block().Str(u"DS_2D_Light").U32(3).Link(u"C:\\shows\\beach.jpg", 1262304000)
                            .Camera(0, 0, 0, 120, 50).Get());
}

TEST_F(BackgroundStreamTest, ShortBlockIsAMediaError) {
  std::vector<uint8_t> bytes = Block().Str(u"DS_2D_Light").U32(3).Link(u"common_res.dll", 5)
                                   .Camera(1, 640, 480, 150, 25).Get();
  // Dropping the last five bytes cuts into the border link at the end of the camera block.
  bytes.resize(bytes.size() - 5);
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  try {
    std::unique_ptr<DS_2D_Light> bg(ReadBackground(ar));
    FAIL() << "a cut camera must not read";
  } catch (const HResultException& e) {
    EXPECT_EQ(e.code(), kE_MediaNotFound);
  }
}

TEST_F(BackgroundStreamTest, JsonRoundTrip) {
  DS_2D_Light bg;
  bg.picture.Load({u"C:\\shows\\sunset.png", 1700000000});
  bg.camera.mode.Set(2);
  bg.camera.viewWidth.Set(300);
  bg.camera.viewHeight.Set(200);
  bg.camera.zoom.Set(140, nullptr);

  JsonWriterArchive out;
  bg.Write(out);
  const std::string text = out.Text();
  EXPECT_NE(text.find("\"DS_2D_Light\""), std::string::npos);
  EXPECT_NE(text.find("\"DSM_Camera\""), std::string::npos);

  JsonReaderArchive in(text);
  std::unique_ptr<DS_2D_Light> back(ReadBackground(in));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture.Key(), bg.picture.Key());
  EXPECT_EQ(back->camera.mode.Value(), 2);
  EXPECT_EQ(back->camera.viewWidth.Value(), 300u);
  EXPECT_EQ(back->camera.zoom.Value(), 140u);
  // Equal stream bytes show that the JSON round trip kept every field the binary writer emits.
  EXPECT_EQ(Write(*back), Write(bg)) << "the stream form matches too";
  JsonWriterArchive again;
  back->Write(again);
  // Writing the read-back object again yields the same text, so the JSON form is stable across a
  // round trip.
  EXPECT_EQ(again.Text(), text);
}

}  // namespace
}  // namespace gw::test
