// The executable's resources, the built-in pack and the trailer of a bundled show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/image/decode.h"
#include "resources/bundle_trailer.h"
#include "resources/executable_resources.h"
#include "resources/resource_modules.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gw::res::ResourceType;

TEST(Resources, PicturesOfTheExecutableAndThePack) {
  const gw::res::ResourceModules& modules = gw::res::BuiltinResourceModules();
  // Module names are matched without regard to case and must be complete. A bare stem or a full
  // path finds nothing.
  const gw::res::ResourceModule* pack = modules.Load(u"common_res.dll");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(modules.Load(u"COMMON_RES.DLL"), pack);
  EXPECT_EQ(modules.Load(u"common_res"), nullptr);
  EXPECT_EQ(modules.Load(u"/usr/lib/common_res.dll"), nullptr);  // names, never paths

  struct Case {
    const gw::res::ResourceModule* module;
    int64_t id;
    uint32_t width, height;
  };
  // A null module means the executable's own resources. Every picture is stored under the kDds
  // type, but each must decode as PNG with the listed size.
  for (const Case& c : {Case{nullptr, 2, 512, 512}, Case{nullptr, 5, 512, 512}, Case{pack, 5, 1024, 576},
                        Case{pack, 6, 64, 64}, Case{pack, 7, 256, 256}, Case{pack, 8, 256, 256},
                        Case{pack, 62, 256, 256}}) {
    // Tags every failure inside the loop with the resource id, so a failing case can be told
    // apart.
    SCOPED_TRACE(c.id);
    const auto bytes = modules.Find(c.module, ResourceType::kDds, c.id);
    ASSERT_FALSE(bytes.empty());
    const auto decoded = gw::image::DecodePicture(bytes);
    ASSERT_TRUE(decoded) << decoded.error.message;
    EXPECT_EQ(decoded.format, gw::image::PictureFormat::kPng);
    EXPECT_EQ(decoded.image.width(), c.width);
    EXPECT_EQ(decoded.image.height(), c.height);
  }
  // The bump map pushes both ways: red and green spread around the middle.
  const auto bump = gw::image::DecodePicture(modules.Find(pack, ResourceType::kDds, 62));
  // Reads only byte 0 of each 4-byte pixel, the red channel. It counts values more than 18 below
  // or above the middle value 128 (below 110, above 146).
  int low = 0, high = 0;
  for (size_t i = 0; i < bump.image.levels[0].pixels.size(); i += 4) {
    low += bump.image.levels[0].pixels[i] < 110;
    high += bump.image.levels[0].pixels[i] > 146;
  }
  EXPECT_GT(low, 1000);
  EXPECT_GT(high, 1000);

  // The effect resource is raw text, checked by looking for a name it must contain.
  const auto effect = modules.Find(pack, ResourceType::kRcData, 63);
  EXPECT_NE(std::string_view(reinterpret_cast<const char*>(effect.data()), effect.size()).find("BumpmapDistortLow2"),
            std::string_view::npos);
  // Ids are looked up per type: 62 exists only as kDds and 63 only as kRcData.
  EXPECT_TRUE(modules.Find(pack, ResourceType::kRcData, 62).empty());
  EXPECT_TRUE(modules.Find(pack, ResourceType::kDds, 63).empty());
  EXPECT_TRUE(modules.Find(nullptr, ResourceType::kDds, 6).empty());  // the pack is not the executable
  EXPECT_TRUE(modules.Find(nullptr, ResourceType::kDds, gw::res::kShowId).empty());

  std::span<const uint8_t> show;
  // This test's executable carries no show resource, so loading one reports kE_MediaNotFound with
  // the standard media message.
  const gw::Error error = gw::res::LoadShowResource(&show);
  EXPECT_EQ(error.code, gw::kE_MediaNotFound);
  EXPECT_EQ(error.message, "Could not load required media.");
}

// Each test process gets its own temporary file, named by pid, so runs in parallel do not share
// it. TearDown removes the file.
class Bundle : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("gw_bundle_" + std::to_string(getpid()))).string();
  }
  void TearDown() override { std::filesystem::remove(path_); }
  void Write(const Bytes& bytes) {
    // The temporary stream truncates the file, so each Write replaces its whole content rather
    // than appending to it.
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  gw::res::BundleStatus Read(Bytes* show, gw::Error* error) { return gw::res::ReadAppendedShow(path_, show, error); }
  std::string path_;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(Bundle, AppendedShowIsFoundBehindTheExecutable) {
  const Bytes exe(5000, 0x7F), show{1, 2, 3, 4, 5, 6, 7};
  // The trailer has a fixed size and ends in an 8-byte marker. The reader finds the show by
  // working back from the end of the file.
  const Bytes trailer = gw::res::MakeBundleTrailer(show);
  ASSERT_EQ(trailer.size(), gw::res::kBundleTrailerSize);
  EXPECT_EQ(Bytes(trailer.end() - 8, trailer.end()), (Bytes{'G', 'W', 'S', 'H', 'O', 'W', '\r', '\n'}));
  Write(Concat({exe, show, trailer}));
  Bytes found;
  gw::Error error;
  ASSERT_EQ(Read(&found, &error), gw::res::BundleStatus::kFound) << error.message;
  EXPECT_EQ(found, show);

  // A show that is all there is in the file still reads.
  Write(Concat({show, trailer}));
  // The show is found here as well, with no bytes before it.
  ASSERT_EQ(Read(&found, &error), gw::res::BundleStatus::kFound);
}

TEST_F(Bundle, PlainAndDamagedFiles) {
  const Bytes show(100, 0x42);
  const Bytes good = Concat({Bytes(64, 0), show, gw::res::MakeBundleTrailer(show)});
  Bytes found;
  gw::Error error;

  // Files without a trailer report kNone rather than kDamaged. This holds for an empty file, a
  // short file and 4 KiB of zeros, and also for a missing path and a directory.
  for (const Bytes& plain : {Bytes{}, Bytes(10, 1), Bytes(4096, 0)}) {
    Write(plain);
    EXPECT_EQ(Read(&found, &error), gw::res::BundleStatus::kNone);
  }
  EXPECT_EQ(gw::res::ReadAppendedShow("/nonexistent/exe", &found, &error), gw::res::BundleStatus::kNone);
  EXPECT_EQ(gw::res::ReadAppendedShow(std::filesystem::temp_directory_path().string(), &found, &error),
            gw::res::BundleStatus::kNone);

  // Trailer offsets: length at 0 (8 bytes), version at 8, checksum at 12, reserved at 16,
  // size at 20.
  struct Case {
    const char* what;
    size_t offset;
    Bytes value;
    const char* message;
  };
  // t is where the trailer starts in `good`. Each case overwrites bytes at t + offset with
  // little-endian values. For example, {0, 1, 0, 0, ...} as the length reads 256, and {0, 0, 0, 0,
  // 1, 0, 0, 0} reads 2^32.
  const size_t t = good.size() - gw::res::kBundleTrailerSize;
  for (const Case& c : {Case{"version", 8, {2, 0, 0, 0}, "format version 2"},
                        Case{"checksum", 12, {0, 0, 0, 0}, "checksum"},
                        Case{"reserved", 16, {0, 0, 0, 0x80}, "reserved field is 2147483648, not 0"},
                        Case{"size", 20, {33, 0, 0, 0}, "trailer size"},
                        Case{"zero length", 0, {0, 0, 0, 0, 0, 0, 0, 0}, "empty"},
                        Case{"too long for the file", 0, {0, 1, 0, 0, 0, 0, 0, 0}, "longer than the file"},
                        Case{"over the limit", 0, {0, 0, 0, 0, 1, 0, 0, 0}, "over the limit"},
                        Case{"huge", 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "over the limit"}}) {
    SCOPED_TRACE(c.what);
    Bytes damaged = good;
    std::copy(c.value.begin(), c.value.end(), damaged.begin() + static_cast<long>(t + c.offset));
    Write(damaged);
    found.clear();
    // Every damaged trailer gives kDamaged with the media error code, and leaves `found` untouched
    // as empty.
    ASSERT_EQ(Read(&found, &error), gw::res::BundleStatus::kDamaged);
    EXPECT_EQ(error.code, gw::kE_MediaNotFound);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_TRUE(found.empty());
  }
  // A flipped byte in the show itself.
  Bytes flipped = good;
  // Byte 70 lies inside the show, which runs from byte 64 to byte 163. The trailer itself is
  // intact, yet the file still reads as damaged.
  flipped[70] ^= 1;
  Write(flipped);
  EXPECT_EQ(Read(&found, &error), gw::res::BundleStatus::kDamaged);
}

}  // namespace
