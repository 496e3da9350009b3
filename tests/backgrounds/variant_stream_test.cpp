// The background variants' stream blocks: each writes its own tag and version, its own
// fields and then the whole plain-background block as a nested "DS_2D_Light" object; older
// versions read with their conversions; everything round-trips through the stream and JSON.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "background_fixture.h"
#include "backgrounds/variants/ds_flame_light.h"
#include "backgrounds/variants/ds_glass_ball_light.h"
#include "backgrounds/variants/ds_matrix_code_light.h"
#include "backgrounds/variants/ds_water_ring_light.h"
#include "backgrounds/variants/fake_lake_2d.h"
#include "backgrounds/variants/fake_undervater.h"
#include "base/error.h"
#include "doc/guid.h"
#include "doc/json_archive.h"
#include "doc/read_object.h"
#include "classes/register_all_classes.h"
#include "doc/register_classes.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"

namespace gw::test {
namespace {

// Builds expected stream blocks by hand. Each call writes one value through a StreamWriterArchive
// with no field name and returns the Block, so a test can spell out a block field by field in one
// chained expression.
class Block {
 public:
  Block& Str(std::u16string s) { ar_.String(nullptr, s); return *this; }
  Block& I32(int32_t v) { ar_.Int32(nullptr, v); return *this; }
  Block& U32(uint32_t v) { ar_.UInt32(nullptr, v); return *this; }
  Block& U8(uint8_t v) { ar_.UInt8(nullptr, v); return *this; }
  // A string followed by a 64-bit number. The expected blocks below use this pair wherever a
  // resource link is stored.
  Block& Link(std::u16string name, int64_t number) {
    ar_.String(nullptr, name);
    ar_.Int64(nullptr, number);
    return *this;
  }
  Block& GuidText(Guid g) { ar_.GuidString(nullptr, g); return *this; }
  // The nested plain background: version 1 (no fields) or 3 (picture and a still camera).
  Block& LightV1() { return Str(u"DS_2D_Light").U32(1); }
  // These are the values a freshly made variant writes for its nested plain block, so the defaults
  // test can check every variant's tail against this one sequence.
  Block& LightV3() {
    return Str(u"DS_2D_Light").U32(3).Link(u"common_res.dll", 5).Str(u"DSM_Camera").U32(3).I32(0).U32(0).U32(0)
        .U32(0).U32(120).U32(50).Link(u"common_res.dll", 6);
  }
  std::vector<uint8_t> Bytes() { return writer_.Bytes(); }

 private:
  // writer_ must be declared before ar_. Members are built in declaration order, and ar_ keeps a
  // reference to writer_, so swapping them would hand the archive an unconstructed writer.
  StreamWriter writer_;
  StreamWriterArchive ar_{writer_};
};

// Serialises a background through its own Write method. Tests use it to produce the bytes they
// check, and to write a read-back object again for the byte-for-byte comparison.
std::vector<uint8_t> Write(DS_2D_Light& bg) {
  StreamWriter writer;
  StreamWriterArchive ar(writer);
  bg.Write(ar);
  return writer.TakeBytes();
}

// The size check comes first because bytes.end() - tail.size() would point before the start when
// the tail is longer. For example, a 3-byte block and a 5-byte tail give false without forming
// that iterator.
bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
  return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

class VariantStreamTest : public ::testing::Test {
 protected:
  // Registering once for the whole suite lets ReadBackground create the right variant from the
  // class tag at the start of each block.
  static void SetUpTestSuite() { RegisterAllClasses(); }

  // Reads one background through the registry and checks that the buffer is fully consumed. It
  // then downcasts to T. If the cast fails, bg still owns the object and deletes it. If it
  // succeeds, bg gives up ownership only after the cast, so the returned pointer is the object's
  // single owner.
  template <class T = DS_2D_Light>
  std::unique_ptr<T> Read(const std::vector<uint8_t>& bytes) {
    ResourceBuffer buffer(bytes.data(), bytes.size());
    StreamReaderArchive ar(buffer);
    std::unique_ptr<DS_2D_Light> bg(ReadBackground(ar));
    EXPECT_EQ(buffer.Remaining(), 0u) << "the whole block is read";
    T* typed = dynamic_cast<T*>(bg.get());
    EXPECT_NE(typed, nullptr) << "the registry made the variant";
    if (typed == nullptr) return nullptr;
    bg.release();
    return std::unique_ptr<T>(typed);
  }
};

// Each variant with its defaults: exactly its own fields, then the nested plain block.
TEST_F(VariantStreamTest, DefaultsAreFramedWithTheNestedPlainBlock) {
  const Guid zero{};
  struct Case {
    std::function<std::unique_ptr<DS_2D_Light>()> make;
    std::vector<uint8_t> ownFields;  // tag, version and the fields before the nested part
    bool exact;                      // false: ownFields is only a prefix (a nested object follows)
  } cases[] = {
      {[] { return std::make_unique<DS_FlameLight>(); },
       Block().Str(u"DS_FlameLight").U32(2).I32(1).I32(1).U32(0).Link(u"common_res.dll", 62)
           .Link(u"common_res.dll", 63).U32(50).U32(25).U32(88).Str(u"DS_FireFX").U32(3).Bytes(),
       false},
      {[] { return std::make_unique<FakeUndervater>(); },
       Block().Str(u"FakeUndervater").U32(2).Str(u"DS_UnderwaterFX").U32(1).U32(50).U32(50).Str(u"DS_FX_Constructor")
           .Bytes(),
       false},
      {[] { return std::make_unique<DS_WaterRingLight>(); },
       Block().Str(u"DS_WaterRingLight").U32(2).U32(40).U32(50).U32(990).U32(100).U32(60).U32(30).U32(1).U32(100)
           .U32(40).I32(1).Bytes(),
       true},
      {[] { return std::make_unique<FakeLake2D>(); },
       Block().Str(u"FakeLake2D").U32(2).U32(50).U32(100).U32(25).U32(7).U32(31).U32(25).U32(0).U32(0).I32(1)
           .I32(0x00408000).GuidText(zero).Str(u"").U8(0).Bytes(),
       true},
      {[] { return std::make_unique<DS_MatrixCodeLight>(); },
       Block().Str(u"DS_MatrixCodeLight").U32(2).U32(16).U32(20).U32(50).I32(0).I32(0).I32(2).U32(0).U32(0).U32(0)
           .Link(u"common_res.dll", 40).Bytes(),
       true},
      {[] { return std::make_unique<DS_GlassBallLight>(); },
       Block().Str(u"DS_GlassBallLight").U32(1).Link(u"common_res.dll", 58).Link(u"common_res.dll", 59)
           .Link(u"common_res.dll", 60).Link(u"common_res.dll", 5).U32(0).I32(0).I32(0).U32(100).U32(0).I32(0)
           .I32(0).I32(0).I32(0).I32(0).U32(0).U32(0).Bytes(),
       true},
  };
  // The tail every default variant must end with: the plain-background block at version 3,
  // carrying its default picture link and camera.
  const std::vector<uint8_t> light = Block().LightV3().Bytes();
  for (const Case& c : cases) {
    auto bg = c.make();
    const std::vector<uint8_t> bytes = Write(*bg);
    const std::string name = ToUtf8(bg->ClassName());
    // Asserting the size first keeps the std::equal below from reading past the end of bytes when
    // a variant writes fewer bytes than expected.
    ASSERT_GE(bytes.size(), c.ownFields.size()) << name;
    EXPECT_TRUE(std::equal(c.ownFields.begin(), c.ownFields.end(), bytes.begin())) << name;
    EXPECT_TRUE(EndsWith(bytes, light)) << name << ": the plain block closes the variant's";
    // For exact cases the length check proves nothing lies between the variant's own fields and
    // the plain block. The flame and underwater cases list only a prefix because a nested effect
    // object follows whose bytes are not spelled out.
    if (c.exact) EXPECT_EQ(bytes.size(), c.ownFields.size() + light.size()) << name;
    // Read back through the background registry: the same class and the same bytes.
    auto back = Read(bytes);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->ClassName(), bg->ClassName());
    // Writing the read object again must reproduce the same bytes. This shows the reader placed
    // every field in the member the writer takes it from.
    EXPECT_EQ(Write(*back), bytes) << name;
  }
}

TEST_F(VariantStreamTest, FlameVersionOneTakesTheFireSpeedAndDropsTheOldLinks) {
  // A version 1 flame block: two ints, the fire offset 12 and fire speed 40, two links, the three
  // haze values 60, 30 and 80, then two more links before a version 1 plain block. The checks show
  // the haze values are scaled: 60 reads as 0.06 and 30 as 0.03, while the bump scale is inverted,
  // so 80 gives 1 - 0.009 * 80 = 0.28.
  auto flame = Read<DS_FlameLight>(Block().Str(u"DS_FlameLight").U32(1).I32(0).I32(1).U32(12).U32(40)
                                       .Link(u"common_res.dll", 62).Link(u"common_res.dll", 63).U32(60).U32(30)
                                       .U32(80).Link(u"C:\\old\\a.bmp", 1).Link(u"C:\\old\\b.bmp", 2).LightV1()
                                       .Bytes());
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->showFire.Value(), 0);
  EXPECT_EQ(flame->fireOffset.Value(), 12u);
  EXPECT_EQ(flame->fire.speed.Value(), 40u);
  EXPECT_FLOAT_EQ(flame->hazeSpeed.Scaled(), 0.06f);
  EXPECT_FLOAT_EQ(flame->hazeStrength.Scaled(), 0.03f);
  EXPECT_FLOAT_EQ(flame->hazeBumpScale.Scaled(), 1.0f - 0.009f * 80);
  EXPECT_EQ(flame->fire.pattern.Key(), (ResourceKey{u"common_res.dll", 7})) << "the fire keeps the flame pictures";
  EXPECT_EQ(flame->fire.noise.Key(), (ResourceKey{u"common_res.dll", 8}));
  // Written as version 2, with the fire as a tagged object and the newest plain block.
  const std::vector<uint8_t> again = Write(*flame);
  auto v2 = Read<DS_FlameLight>(again);
  ASSERT_TRUE(v2);
  EXPECT_EQ(v2->fire.speed.Value(), 40u);
  EXPECT_EQ(Write(*v2), again);
}

TEST_F(VariantStreamTest, UndervaterVersionOneHalvesTheStoredSpeed) {
  auto under = Read<FakeUndervater>(Block().Str(u"FakeUndervater").U32(1).U32(40).LightV1().Bytes());
  ASSERT_TRUE(under);
  EXPECT_EQ(under->underwater.speed.Value(), 20u);
  auto odd = Read<FakeUndervater>(Block().Str(u"FakeUndervater").U32(1).U32(41).LightV1().Bytes());
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->underwater.speed.Value(), 20u) << "an integer shift";
}

TEST_F(VariantStreamTest, VersionOneBlocksKeepTheDefaultsTheyDoNotCarry) {
  // The version 1 ring block holds only the highlights int. The drop and update intervals keep the
  // values the constructor gives them.
  auto ring = Read<DS_WaterRingLight>(Block().Str(u"DS_WaterRingLight").U32(1).I32(0).LightV1().Bytes());
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->highlights.Value(), 0);
  EXPECT_EQ(ring->dropInterval.Value(), 40u);
  EXPECT_FLOAT_EQ(ring->updateInterval.Scaled(), 1.0f / 60.0f);

  Guid guid;
  // Any well-formed GUID text will do here. Parsing must succeed before it is used as the lake's
  // ripple map.
  ASSERT_TRUE(GuidFromString(u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", guid));
  auto lake = Read<FakeLake2D>(Block().Str(u"FakeLake2D").U32(1).GuidText(guid).Str(u"pond").U8(7).LightV1().Bytes());
  ASSERT_TRUE(lake);
  EXPECT_EQ(lake->rippleMap, guid);
  EXPECT_EQ(lake->name, u"pond");
  EXPECT_EQ(lake->lakeSwitch, 7);
  // Version 1 lakes carry only the ripple map, the name and the switch. Height and colour keep
  // their defaults, the same values the default version 2 block writes.
  EXPECT_FLOAT_EQ(lake->lakeHeight.Scaled(), 0.375f);
  EXPECT_EQ(lake->color.Value(), 0x00408000u);

  auto code = Read<DS_MatrixCodeLight>(Block().Str(u"DS_MatrixCodeLight").U32(1).U32(8).U32(70).U32(5).I32(1).I32(1)
                                           .I32(0).U32(0x00FF00).U32(0xFFFFFF).U32(20).LightV1().Bytes());
  ASSERT_TRUE(code);
  EXPECT_EQ(code->cellSize.Value(), 8u);
  EXPECT_EQ(code->density.Value(), 70u);
  EXPECT_EQ(code->mode.Value(), 1);
  EXPECT_EQ(code->highlightColor.Value(), 0xFFFFFFu);
  EXPECT_FLOAT_EQ(code->brightness.Scaled(), 0.8f);
  // The version 1 matrix fields fill the cell size, density, mode and colours. The glyph sheet
  // stays at its default link.
  EXPECT_EQ(code->glyphSheet.Key(), (ResourceKey{u"common_res.dll", 40})) << "version 1 has no sheet link";
}

TEST_F(VariantStreamTest, ACutBlockIsAMediaError) {
  std::vector<uint8_t> bytes = Write(*std::make_unique<DS_GlassBallLight>());
  // The block is cut by 1 byte, by 9 bytes and by half. Every cut must make ReadBackground throw
  // an HResultException carrying kE_MediaNotFound rather than return a partly read object.
  for (size_t cut : {size_t{1}, size_t{9}, bytes.size() / 2}) {
    std::vector<uint8_t> shortBytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
    ResourceBuffer buffer(shortBytes.data(), shortBytes.size());
    StreamReaderArchive ar(buffer);
    try {
      std::unique_ptr<DS_2D_Light> bg(ReadBackground(ar));
      ADD_FAILURE() << "a block cut by " << cut << " bytes must not read";
    } catch (const HResultException& e) {
      EXPECT_EQ(e.code(), kE_MediaNotFound);
    }
  }
}

// Settings away from their defaults survive the stream and the JSON form alike.
TEST_F(VariantStreamTest, ChangedSettingsRoundTripThroughStreamAndJson) {
  std::vector<std::unique_ptr<DS_2D_Light>> all;
  auto flame = std::make_unique<DS_FlameLight>();
  flame->showHeatHaze.Load(0);
  flame->fireOffset.Load(30);
  flame->fire.brightness.Set(40, nullptr);
  flame->hazeStrength.Set(70, nullptr);
  all.push_back(std::move(flame));
  auto under = std::make_unique<FakeUndervater>();
  under->underwater.amplitude.Set(90, nullptr);
  all.push_back(std::move(under));
  auto ring = std::make_unique<DS_WaterRingLight>();
  ring->dropInterval.Load(7);
  ring->refraction.Set(250, nullptr);
  all.push_back(std::move(ring));
  auto lake = std::make_unique<FakeLake2D>();
  lake->name = u"mirror";
  lake->color.Load(0x00112233u);
  lake->lakeSwitch = 1;
  all.push_back(std::move(lake));
  auto code = std::make_unique<DS_MatrixCodeLight>();
  code->startStyle.Load(-4);
  code->normalColor.Load(0x0000FF00u);
  all.push_back(std::move(code));
  auto ball = std::make_unique<DS_GlassBallLight>();
  ball->position.Load(POINT{-120, 45});
  ball->motion.Load(3);
  ball->speedFactor.Set(100, nullptr);
  all.push_back(std::move(ball));

  for (auto& bg : all) {
    // The picture link is a path with a number. Because every variant gets the same link, the key
    // comparison below checks the nested block of each variant.
    bg->picture.Load({u"C:\\shows\\bay.jpg", 1700000000});
    bg->camera.zoom.Set(150, nullptr);
    const std::string name = ToUtf8(bg->ClassName());
    const std::vector<uint8_t> bytes = Write(*bg);
    auto back = Read(bytes);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->picture.Key(), bg->picture.Key()) << name;
    EXPECT_EQ(back->camera.zoom.Value(), 150u) << name;
    EXPECT_EQ(Write(*back), bytes) << name;

    // The same object is written to JSON and read back through the registry. Its stream bytes must
    // equal the direct stream bytes, which shows the JSON form drops no field the stream carries.
    JsonWriterArchive out;
    bg->Write(out);
    JsonReaderArchive in(out.Text());
    std::unique_ptr<DS_2D_Light> fromJson(ReadBackground(in));
    ASSERT_TRUE(fromJson) << name;
    EXPECT_EQ(Write(*fromJson), bytes) << name << ": JSON keeps every field";
  }
}

}  // namespace
}  // namespace gw::test
