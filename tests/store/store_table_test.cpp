// The resource table: versions, sections, sequences, round trips through stream and JSON.
#include <gtest/gtest.h>

#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"
#include "testing/store_fixtures.h"

namespace {

using namespace storetest;

// Holds the four sections that TableFields serializes, so one table can be written at several
// versions and the results compared.
struct Table {
  std::vector<KeyedLinks> files;
  std::vector<KeyedTimes> times;
  std::vector<KeyedLinks> effects;
  std::vector<Image> images;
};

const ds_string kPicture = u"C:\\Shows\\lake.jpg";

// One entry of each kind: a 40 × 20 file picture, a module link under key 6, a three-frame 8 × 4
// sequence under key 107, one effect under key 77 and one GUID image; the tests below count on
// these sizes and keys.
Table SmallTable() {
  Table t;
  t.files.push_back({kPicture, 1234567890, {FileLink(kPicture, Png(40, 20))}});
  t.files.push_back({u"common_res.dll", 6, {ModuleLink(6, Png(2, 2))}});
  KeyedLinks seq{u"common_res.dll", 107, {}};
  // Adding i gives each frame different bytes, so the three frames are not identical pictures.
  for (int i = 0; i < 3; ++i) seq.links.push_back(FileLink(u"BUFFER", Png(8, 4, 0xFF000000u + i)));
  t.files.push_back(seq);
  // The times entry shares the sequence's key 107, which is how that sequence receives its frame
  // durations.
  t.times.push_back({u"common_res.dll", 107, {0.02f, 0.02f, 0.04f}});
  t.effects.push_back({u"common_res.dll", 77, {ModuleLink(77, {'x'})}});
  t.images.push_back({MakeGuid(1), u"mask", Png(16, 16)});
  return t;
}

Bytes Fields(uint32_t version, const Table& t) { return TableFields(version, t.files, t.times, t.effects, t.images); }

TEST(StoreTable, EachVersionReadsItsSections) {
  const Table t = SmallTable();
  struct Case {
    uint32_t version;
    size_t effectKeys;
    size_t images;
  };
  // Version 1 has no effect or image section, version 2 adds effects, version 3 adds the GUID
  // images.
  for (const Case c : {Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 1, 1}}) {
    SCOPED_TRACE(c.version);
    gw::gfx::RecordingDevice device;
    DS_DocResManager store(&device);
    // Behind the version's last section come the sections of newer versions: an older
    // version must not read them.
    Bytes fields = Fields(c.version, t);
    // Taking the tail of newest from offset own works because each older layout is a prefix of the
    // newer one; for version 3, own equals newest.size() and nothing is appended.
    const size_t own = fields.size();
    const Bytes newest = Fields(3, t);
    fields.insert(fields.end(), newest.begin() + static_cast<long>(own), newest.end());
    ResourceBuffer buffer(fields.data(), fields.size());
    gw::StreamReaderArchive ar(buffer);
    ASSERT_NO_THROW(store.Load(ar, c.version));
    // The reader must stop exactly at own; reading on into the appended newer sections would leave
    // the position past it.
    EXPECT_EQ(buffer.Position(), own);

    // Three file keys in every version: the picture, module key 6 and sequence 107.
    EXPECT_EQ(store.FileKeyCount(), 3u);
    EXPECT_EQ(store.EffectKeyCount(), c.effectKeys);
    EXPECT_EQ(store.EmbeddedImageCount(), c.images);
    // The GUID image yields a texture only when an images section was read, which here is version
    // 3.
    EXPECT_EQ(store.GetImageTexture(MakeGuid(1)).texture != nullptr, c.images == 1);
    auto picture = store.GetTextureSet(ResourceKey{kPicture, 1234567890});
    ASSERT_EQ(picture->textures.size(), 1u);
    ASSERT_TRUE(picture->textures[0]);
    EXPECT_EQ(picture->width, 40u);
    EXPECT_EQ(picture->height, 20u);
    // Aspect is height over width: 20 / 40 gives 0.5.
    EXPECT_FLOAT_EQ(picture->aspect, 0.5f);
    // A single picture gets no frame times; only a key with a times entry does.
    EXPECT_TRUE(picture->frameDurations.empty());
  }
}

TEST(StoreTable, SequencesTakeTheirFrameTimes) {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  // LoadTable returns an empty string on success and an error message otherwise.
  ASSERT_EQ(LoadTable(store, Fields(3, SmallTable()), 3), "");
  auto seq = store.GetTextureSet(ResourceKey{u"common_res.dll", 107});
  ASSERT_EQ(seq->textures.size(), 3u);
  for (const auto& t : seq->textures) EXPECT_TRUE(t);
  EXPECT_EQ(seq->frameDurations, (std::vector<float>{0.02f, 0.02f, 0.04f}));
  EXPECT_EQ(seq->width, 8u);
  // Distinct frames, one texture each.
  EXPECT_NE(seq->textures[0], seq->textures[1]);
  // The module key carried by the show is served from the show's bytes, not the pack's.
  auto border = store.GetTextureSet(ResourceKey{u"common_res.dll", 6});
  ASSERT_EQ(border->textures.size(), 1u);
  EXPECT_EQ(border->width, 2u);
}

TEST(StoreTable, RefusesUnknownVersionsAndTruncatedSections) {
  const Bytes fields = Fields(3, SmallTable());
  for (uint32_t version : {0u, 4u, 1000u}) {
    // No device is needed here because the version check refuses the table before anything is
    // decoded.
    DS_DocResManager store;
    EXPECT_NE(LoadTable(store, fields, version).find("version"), std::string::npos);
  }
  // The cuts cover empty input, a few bytes, the middle and one byte short, so each read ends
  // inside some section.
  for (size_t cut : {size_t{0}, size_t{3}, fields.size() / 2, fields.size() - 1}) {
    SCOPED_TRACE(cut);
    gw::gfx::RecordingDevice device;
    DS_DocResManager store(&device);
    // A valid version-1 table with key 7 is loaded first, so the failed load that follows can be
    // seen to leave it.
    ASSERT_EQ(LoadTable(store, Fields(1, {{{kPicture, 7, {FileLink(kPicture, Png(4, 4))}}}, {}, {}, {}}), 1), "");
    const Bytes part(fields.begin(), fields.begin() + static_cast<long>(cut));
    EXPECT_NE(LoadTable(store, part, 3), "");
    // A failed read leaves the previous content in place.
    EXPECT_EQ(store.GetTextureSet(ResourceKey{kPicture, 7})->textures.size(), 1u);
  }
}

TEST(StoreTable, BadPayloadsGiveEmptyReferences) {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  Table t;
  t.files.push_back({u"broken.png", 1, {FileLink(u"broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3})}});
  t.files.push_back({u"empty.png", 1, {FileLink(u"empty.png", {})}});
  t.effects.push_back({u"common_res.dll", 90, {ModuleLink(90, {'t', 'e', 'c', 'h', '{'})}});
  t.images.push_back({MakeGuid(2), u"bad", {1, 2, 3}});
  ASSERT_EQ(LoadTable(store, Fields(3, t), 3), "");
  auto broken = store.GetTextureSet(ResourceKey{u"broken.png", 1});
  ASSERT_EQ(broken->textures.size(), 1u);
  // A picture that fails to decode still occupies its slot as a null texture, and the aspect falls
  // back to 1.
  EXPECT_FALSE(broken->textures[0]);
  EXPECT_FLOAT_EQ(broken->aspect, 1.0f);
  // Empty bytes give no frame at all rather than an error.
  EXPECT_FALSE(store.GetTextureSet(ResourceKey{u"empty.png", 1})->Frame(0));
  EXPECT_FALSE(store.GetEffect(ResourceKey{u"common_res.dll", 90}));
  EXPECT_FALSE(store.GetImageTexture(MakeGuid(2)).texture);
}

TEST(StoreTable, RoundTripsThroughStreamAndJson) {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  ASSERT_EQ(LoadTable(store, Fields(3, SmallTable()), 3), "");
  // Lookups add links and sets of their own; none of that is written.
  store.GetTextureSet(ResourceKey{u"common_res.dll", 5});
  store.GetTextureSet(ResourceKey{u"D:\\elsewhere.png", 3});
  store.GetEffect(ResourceKey{u"common_res.dll", 63});
  // The extra lookups above must not change what is written: the bytes equal those first loaded.
  const Bytes written = WriteTable(store);
  EXPECT_EQ(written, Fields(3, SmallTable()));

  gw::JsonWriterArchive json;
  gw::WriteObject(json, nullptr, &store);
  DS_DocResManager fromJson;
  gw::JsonReaderArchive reader(json.Text());
  // FixedObject reads into the existing fromJson, whose own write must then match the stream form.
  ASSERT_NO_THROW(gw::FixedObject(reader, nullptr, fromJson));
  EXPECT_EQ(WriteTable(fromJson), written);
  EXPECT_NE(json.Text().find("\"embeddedImages\""), std::string::npos);
}

TEST(StoreTable, OlderVersionsAreWrittenAsTheNewest) {
  DS_DocResManager store;
  Table t = SmallTable();
  // A version-1 table carries no effects or images, so the comparison drops them from t and
  // expects the newest layout with those sections empty.
  ASSERT_EQ(LoadTable(store, Fields(1, t), 1), "");
  t.effects.clear();
  t.images.clear();
  EXPECT_EQ(WriteTable(store), Fields(3, t));
}

}  // namespace
