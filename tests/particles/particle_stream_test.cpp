// Every block version of the particle classes: what older versions leave at their
// defaults, what the newest writes (and reads back to the same bytes), and what a hostile
// stream is refused for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/error.h"
#include "classes/register_all_classes.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "particle_fixture.h"
#include "testing/particle_test_kinds.h"

namespace {

using ptest::Bytes;
using ptest::ReadKind;
using ptest::WriteKind;

// Builds a complete fountain stream: the kind's name and version 1, a version 1 static generator
// block holding the position (x, y, 0), then the texture block that `tex` describes.
std::vector<uint8_t> Fountain(const Bytes::Tex& tex, float x = 11, float y = 22) {
  return Bytes().Str(u"GwTestFountain").U32(1).Str(u"DS_StaticGenerator").U32(1).Vec(x, y, 0).TexBlock(tex).Get();
}

TEST(ParticleStream, NewestBlocksReadEveryFieldAndWriteTheSameBytes) {
  Bytes::Tex tex;
  tex.generator.emitters = {1, 2, 3, 4, 5, 6};
  tex.textureMode = 1;
  const std::vector<uint8_t> bytes = Fountain(tex);
  // Starting at 1 rather than 0 means the later check for 0 proves that ReadKind wrote how many
  // bytes it left unread.
  size_t left = 1;
  // Apart from the emitters and textureMode, every value checked below is one the Tex builder
  // writes when a test leaves it unset.
  auto g = ReadKind<ptest::GwTestFountain>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(g->position.Value(), (D3DXVECTOR3{11, 22, 0}));
  ASSERT_EQ(g->textures.size(), 1u);
  EXPECT_EQ(g->textures[0].Number(), 7);
  EXPECT_EQ(g->effectFile.Number(), 114);
  EXPECT_EQ(g->color.color.Value(), 0x00FF8040u);
  EXPECT_EQ(g->color.Alpha(), 127);
  EXPECT_EQ(g->color2.Alpha(), 255);
  EXPECT_EQ(g->blendMode.Value(), 3);
  EXPECT_EQ(g->flipVertical.Value(), 1);
  EXPECT_EQ(g->textureMode, 1);
  ASSERT_EQ(g->emitters.size(), 2u);
  EXPECT_EQ(g->emitters[1].position, (D3DXVECTOR3{4, 5, 6}));
  // The stream carries only the position, so previousPosition starts at the origin and the size at
  // 1.
  EXPECT_EQ(g->emitters[1].previousPosition, (D3DXVECTOR3{0, 0, 0}));
  EXPECT_EQ(g->emitters[1].Size(), 1.0f);
  EXPECT_EQ(g->lifetime.Value(), 4u);
  EXPECT_EQ(g->rate.Value(), 10u);
  EXPECT_EQ(g->size.Value(), 8u);
  EXPECT_EQ(g->speed.Value(), 20u);
  EXPECT_EQ(g->emitting.Value(), 1);
  EXPECT_EQ(g->name, u"Particles");
  // The newest layout must round-trip byte for byte, so each field read above is also written back
  // in the same order.
  EXPECT_EQ(WriteKind(*g), bytes);
}

TEST(ParticleStream, OlderVersionsKeepTheirDefaults) {
  struct Case {
    uint32_t texVersion, generatorVersion;
  };
  // The cases are texture block version, then generator block version. Case {3, 1} has every
  // texture field with no generator extras, and {1, 3} the reverse.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << c.texVersion << "/" << c.generatorVersion);
    Bytes::Tex tex;
    tex.version = c.texVersion;
    tex.textureMode = 5;
    tex.generator.version = c.generatorVersion;
    tex.generator.emitters = {9, 9, 9};
    size_t left = 1;
    auto g = ReadKind<ptest::GwTestFountain>(Fountain(tex), &left);
    EXPECT_EQ(left, 0u);
    // flipVertical is read from texture version 2 on, and textureMode from version 3. Below those
    // versions each stays 0 even though the builder supplies 5 for textureMode.
    EXPECT_EQ(g->flipVertical.Value(), c.texVersion >= 2 ? 1 : 0);
    EXPECT_EQ(g->textureMode, c.texVersion >= 3 ? 5 : 0);
    // The three floats {9, 9, 9} make one emitter, which is read only from generator version 2.
    EXPECT_EQ(g->emitters.size(), c.generatorVersion >= 2 ? 1u : 0u);
    if (c.generatorVersion < 3) {
      // Below generator version 3 these are the defaults (lifetime 20, rate 30, the rest 0). From
      // version 3 the stream's rate of 10 is read instead.
      EXPECT_EQ(g->lifetime.Value(), 20u);
      EXPECT_EQ(g->rate.Value(), 30u);
      EXPECT_EQ(g->size.Value(), 0u);
      EXPECT_EQ(g->speed.Value(), 0u);
      EXPECT_EQ(g->emitting.Value(), 0);
    } else {
      EXPECT_EQ(g->rate.Value(), 10u);
    }
    // Written back in the newest layout, which reads to the same object.
    const auto again = ReadKind<ptest::GwTestFountain>(WriteKind(*g));
    // The input was in an older layout, so the rewrite cannot equal it. The check is that the
    // newest-layout bytes read back to themselves.
    EXPECT_EQ(WriteKind(*again), WriteKind(*g));
  }
}

TEST(ParticleStream, HostileCountsAreRefused) {
  {
    Bytes::Tex tex;
    // One texture more than kMaxTextures is enough to be refused.
    tex.textures.assign(DS_TexParticleGenerator::kMaxTextures + 1, {u"x", 1});
    EXPECT_THROW(ReadKind<ptest::GwTestFountain>(Fountain(tex)), gw::HResultException);
  }
  {
    // A count far beyond the bytes that follow is refused before anything is made.
    std::vector<uint8_t> b = Bytes().Str(u"GwTestFountain").U32(1).Str(u"DS_StaticGenerator").U32(1).Vec(0, 0, 0)
                                 .Str(u"DS_TexParticleGenerator").U32(3).U32(0xFFFFFFFFu).Get();
    // The stream stops right after the version 3 texture block's first count, so the only way to
    // pass is a thrown HResultException, not an attempt to honour the count.
    EXPECT_THROW(ReadKind<ptest::GwTestFountain>(b), gw::HResultException);
  }
  {
    Bytes::Tex tex;
    // At three floats per emitter, (kMaxParticles + 1) * 3 floats describe exactly one emitter
    // over the limit.
    tex.generator.emitters.assign((DS_ParticleGenerator::kMaxParticles + 1) * 3, 0.0f);
    EXPECT_THROW(ReadKind<ptest::GwTestFountain>(Fountain(tex)), gw::HResultException);
  }
}

TEST(ParticleStream, AirBrushReadsEveryVersion) {
  // Each air-brush block holds spot size 12 and two spots at (10 + s, 20, 0). From version 2 each
  // spot adds a count n and n values 0.5 + i. Version 3 follows each value with 7 + i. A version 3
  // texture block closes the block.
  auto block = [](uint32_t version, uint32_t n) {
    Bytes b;
    b.Str(u"GwTestAirBrush").U32(1).Str(u"DS_AirBrush").U32(version).U32(12).U32(2);
    for (int s = 0; s < 2; ++s) {
      b.Vec(10.0f + s, 20, 0);
      if (version >= 2) {
        b.U32(n);
        for (uint32_t i = 0; i < n; ++i) {
          b.F(0.5f + i);
          if (version >= 3) b.F(7.0f + i);
        }
      }
    }
    Bytes::Tex tex;
    tex.version = 3;
    return b.TexBlock(tex).Get();
  };
  {
    auto v1 = ReadKind<ptest::GwTestAirBrush>(block(1, 0));
    EXPECT_EQ(v1->spotSize.Value(), 12u);
    ASSERT_EQ(v1->spots.size(), 2u);
    EXPECT_EQ(v1->spots[1].position.x, 11.0f);
    EXPECT_EQ(v1->spots[1].Size(), 1.0f);
    EXPECT_EQ(v1->spots[1].Alpha(), 1.0f);
    // Version 1 carries no per-spot values, so every property keeps the particle default of 1.
    EXPECT_EQ(v1->spots[1].property[9], 1.0f);
  }
  {
    auto v2 = ReadKind<ptest::GwTestAirBrush>(block(2, 5));
    // The five version 2 values 0.5 … 4.5 fill the first five slots: Life() gets value 0 (0.5) and
    // Angle() value 4 (4.5).
    EXPECT_EQ(v2->spots[0].Life(), 0.5f);
    EXPECT_EQ(v2->spots[0].Angle(), 4.5f);
    EXPECT_EQ(v2->spots[0].property[5], 1.0f);
    // Under version 2, slot 9 reads as 0 rather than the default 1 that version 1 leaves.
    EXPECT_EQ(v2->spots[0].property[9], 0.0f);
  }
  {
    auto v3 = ReadKind<ptest::GwTestAirBrush>(block(3, 5));
    EXPECT_EQ(v3->spots[1].property[5], 7.0f);
    // In version 3, the second value of pair i lands in slot 5 + i: pair 0 gives 7 in slot 5, and
    // pair 4 gives 11 in slot 9.
    EXPECT_EQ(v3->spots[1].property[9], 11.0f);
    EXPECT_EQ(WriteKind(*v3), block(3, 5));
  }
  {
    // More than five stored values: read past, never written outside the particle.
    size_t left = 1;
    auto many = ReadKind<ptest::GwTestAirBrush>(block(3, 9), &left);
    EXPECT_EQ(left, 0u);
    // With n = 9 only pairs 0 to 4 land: slot 4 holds 0.5 + 4 and slot 9 holds 7 + 4. Pairs 5 to 8
    // are consumed, and left reaching 0 proves it.
    EXPECT_EQ(many->spots[1].property[4], 4.5f);
    EXPECT_EQ(many->spots[1].property[9], 11.0f);
    // Fewer: the rest keep their defaults.
    auto few = ReadKind<ptest::GwTestAirBrush>(block(3, 2));
    EXPECT_EQ(few->spots[0].property[2], 1.0f);
    // With n = 2 the pairs fill slots 0, 1, 5 and 6 (7 + 1 = 8), so slot 2 keeps its default of 1.
    EXPECT_EQ(few->spots[0].property[6], 8.0f);
  }
}

TEST(ParticleStream, IntermediateGeneratorBlocks) {
  Bytes::Tex tex;
  {
    // Single rectangle, version 1: two further floats read and ignored.
    Bytes b;
    b.Str(u"GwTestRect").U32(1).Str(u"DS_SingleRectGN").U32(1);
    // The twelve floats are four corners of three coordinates, so corner 3 is (9, 10, 11).
    for (int i = 0; i < 12; ++i) b.F(float(i));
    b.F(99).F(98).Str(u"DS_StaticGenerator").U32(1).Vec(1, 2, 3).TexBlock(tex);
    size_t left = 1;
    auto r = ReadKind<ptest::GwTestRect>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(r->rect.corner[3].Value(), (D3DXVECTOR3{9, 10, 11}));
    EXPECT_EQ(r->position.Value(), (D3DXVECTOR3{1, 2, 3}));
    // The input holds the two ignored floats, so the check is that a rewrite reads back to its own
    // bytes.
    const auto written = WriteKind(*r);
    auto again = ReadKind<ptest::GwTestRect>(written);
    EXPECT_EQ(WriteKind(*again), written);
  }
  {
    Bytes b;
    b.Str(u"GwTestRegion").U32(1).Str(u"DS_ParticleRctRgnGenerator").U32(1);
    for (int i = 0; i < 12; ++i) b.F(float(i) * 2);
    const auto bytes = b.TexBlock(tex).Get();
    auto r = ReadKind<ptest::GwTestRegion>(bytes);
    // With floats 2i, corner 1 is floats 3 to 5 doubled: (6, 8, 10).
    EXPECT_EQ(r->region.corner[1].Value(), (D3DXVECTOR3{6, 8, 10}));
    EXPECT_EQ(WriteKind(*r), bytes);
  }
  {
    const auto bytes = Bytes().Str(u"GwTestString").U32(1).Str(u"DS_StringGenerator").U32(1).Vec(1, 2, 3).Vec(4, 5, 6)
                           .TexBlock(tex).Get();
    auto s = ReadKind<ptest::GwTestString>(bytes);
    EXPECT_EQ(s->endPoint.Value(), (D3DXVECTOR3{4, 5, 6}));
    EXPECT_EQ(WriteKind(*s), bytes);
  }
  {
    // The path block is a signed count followed by that many points.
    const auto bytes = Bytes().Str(u"GwTestPath").U32(1).Str(u"DS_PathGenerator").U32(1).I32(2).Vec(0, 0, 0)
                           .Vec(100, 0, 0).TexBlock(tex).Get();
    auto p = ReadKind<ptest::GwTestPath>(bytes);
    ASSERT_EQ(p->path.size(), 2u);
    EXPECT_EQ(p->path[1].x, 100.0f);
    EXPECT_EQ(WriteKind(*p), bytes);
    // A count of -1 must be refused, not turned into a huge unsigned size.
    const auto negative = Bytes().Str(u"GwTestPath").U32(1).Str(u"DS_PathGenerator").U32(1).I32(-1).TexBlock(tex).Get();
    EXPECT_THROW(ReadKind<ptest::GwTestPath>(negative), gw::HResultException);
  }
  {
    // This kind has no block name after its version. Five 32-bit values are read in order into
    // originLife, originRate, originExtra, originDirection and originClock, followed by the
    // position.
    const auto bytes = Bytes().Str(u"GwTestOrigins").U32(1).U32(50).U32(2).U32(30).U32(90).U32(100).Vec(5, 6, 0)
                           .TexBlock(tex).Get();
    auto o = ReadKind<ptest::GwTestOrigins>(bytes);
    EXPECT_FLOAT_EQ(o->originLife.Scaled(), 2.0f);
    EXPECT_EQ(o->originRate.Value(), 2u);
    EXPECT_EQ(o->originExtra.Value(), 30u);
    EXPECT_EQ(o->originDirection.Value(), 90u);
    EXPECT_FLOAT_EQ(o->originClock.Scaled(), 2.0f);
    EXPECT_EQ(o->position.Value(), (D3DXVECTOR3{5, 6, 0}));
    EXPECT_EQ(WriteKind(*o), bytes);
  }
}

TEST(ParticleStream, JsonFormRoundTrips) {
  // ReadObject builds the object back from the JSON text, so the test kinds are registered before
  // anything is read.
  ptest::RegisterTestGenerators();
  Bytes::Tex tex;
  tex.generator.emitters = {1, 2, 3};
  auto g = ReadKind<ptest::GwTestFountain>(Fountain(tex));
  gw::JsonWriterArchive out;
  gw::WriteObject(out, nullptr, g.get());
  EXPECT_NE(out.Text().find("\"blendMode\""), std::string::npos);
  gw::JsonReaderArchive in(out.Text());
  // ReadObject returns a raw pointer, which the unique_ptr takes over here.
  std::unique_ptr<DS_ABObj_Constructor> back(gw::ReadObject(in));
  ASSERT_NE(back, nullptr) << out.Text();
  // The JSON path is judged by writing both objects in the binary form, so any field lost in JSON
  // shows up as a byte difference.
  EXPECT_EQ(WriteKind(*back), WriteKind(*g)) << out.Text();
}

TEST(ParticleStream, EveryFuzzSeedIsAWholeDescription) {
  // The seeds hold registered kinds too, as the fuzz target reads them.
  gw::RegisterAllClasses();
  ptest::RegisterTestGenerators();
  // The corpus is found through the GW_SOURCE_DIR environment variable, which must be set when the
  // test runs.
  const char* source = std::getenv("GW_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "fuzz/particles/corpus")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t left = 1;
    std::unique_ptr<DS_ABObj_Constructor> read = gw::test::ReadDescription(bytes, &left);
    // Every seed must read as some DS_ParticleGenerator kind and consume all of its bytes.
    ASSERT_NE(dynamic_cast<DS_ParticleGenerator*>(read.get()), nullptr);
    EXPECT_EQ(left, 0u);
    ++seeds;
  }
  // Requiring at least ten seeds keeps a missing or emptied corpus from passing with no files
  // checked.
  EXPECT_GE(seeds, 10);
}

}  // namespace
