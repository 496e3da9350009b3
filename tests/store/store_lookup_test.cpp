// Lookups by key: ordering, sharing, module fallback, missing keys, external files,
// effects, meshes, paint surfaces and device resets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <cmath>

#include "doc/store/device_object.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "doc/store/ds_mesh_file.h"
#include "doc/store/paint_surface.h"
#include "doc/store/safe_file.h"
#include "doc/store/texture_loading.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_loader.h"
#include "platform/gfx/recording_device.h"
#include "resources/resource_modules.h"
#include "testing/store_fixtures.h"

namespace {

using namespace storetest;
namespace fs = std::filesystem;

TEST(ResourceKeyOrder, NameFirstThenNumberCaseSensitive) {
  struct Case {
    ResourceKey a, b;
  };
  // Each a < b.
  for (const Case& c : {Case{{u"A", 9}, {u"a", 0}}, Case{{u"a", 9}, {u"b", 0}}, Case{{u"ab", 0}, {u"abc", -5}},
                        Case{{u"x", -1}, {u"x", 0}}, Case{{u"", 100}, {u"a", 0}}, Case{{u"\u00e9", 0}, {u"\U0001F600", 0}}}) {
    // Keys compare by name first and number second, by UTF-16 code units. Uppercase A sorts before
    // a, a prefix sorts before a longer name, the empty name sorts first, and U+00E9 sorts before
    // the surrogate pair of the emoji.
    EXPECT_LT(c.a, c.b) << gw::ToUtf8(c.a.name) << " " << gw::ToUtf8(c.b.name);
    EXPECT_FALSE(c.b < c.a);
  }
  EXPECT_EQ((ResourceKey{u"x", 3}), (ResourceKey{u"x", 3}));
}

TEST(ResourceKeyOrder, ModuleKeysByExtension) {
  struct Case {
    const char16_t* name;
    bool module;
  };
  for (const Case& c : {Case{u"common_res.dll", true}, Case{u"COMMON_RES.DLL", true}, Case{u"", true},
                        Case{u"x.Dll", true}, Case{u"pic.jpg", false}, Case{u"dir.dll\\pic.png", false},
                        Case{u"nodot", false}, Case{u"dll", false}, Case{u"a.dll.bak", false}}) {
    // A key is a module key when its name ends in .dll in any case, and the empty name counts too.
    // A .dll directory inside a path, a bare dll, or .dll followed by more text does not.
    EXPECT_EQ((ResourceKey{c.name, 1}).IsModuleKey(), c.module) << gw::ToUtf8(c.name);
  }
}

// A store on a recording device, so tests can inspect the device calls the store makes.
class StoreLookup : public ::testing::Test {
 protected:
  gw::gfx::RecordingDevice device_;
  DS_DocResManager store_{&device_};
};

TEST_F(StoreLookup, SameKeySameTexturesAndKeysAreCaseSensitive) {
  ASSERT_EQ(LoadTable(store_, TableFields(1, {{u"pic.png", 5, {FileLink(u"pic.png", Png(3, 3))}}}, {}, {}, {}), 1), "");
  DS_ImageFileLink a(u"pic.png", 5), b(u"pic.png", 5);
  auto first = store_.GetTextureSet(a);
  auto second = store_.GetTextureSet(b);
  EXPECT_EQ(first, second);
  ASSERT_TRUE(first->Frame(0));
  // File keys match case-sensitively and by exact number; a miss returns an empty set, not a null
  // pointer.
  EXPECT_TRUE(store_.GetTextureSet(ResourceKey{u"PIC.png", 5})->empty());
  EXPECT_TRUE(store_.GetTextureSet(ResourceKey{u"pic.png", 6})->empty());
  // A null entry keeps its position, so results line up with the input list.
  const DS_FileLink3* list[] = {&a, nullptr, &b};
  auto sets = store_.GetTextureSets(list);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0], first);
  EXPECT_EQ(sets[2], first);
}

// A BMP of w × h pixels in 60 bytes: one palette colour and run-length data that ends at
// once (the rest of the picture is colour 0).
Bytes TinyRleBmp(uint32_t w, uint32_t h) {
  Bytes b = {'B', 'M'};
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // A 14-byte file header, a 40-byte info header and one 4-byte palette entry put the pixels at
  // 58; the two end bytes make 60.
  u32(60), u32(0), u32(58);                             // file header: size, reserved, pixel offset
  u32(40), u32(w), u32(h), u16(1), u16(8), u32(1);      // info header: 8 bits, RLE8
  u32(2), u32(0), u32(0), u32(1), u32(0), u32(0x336699);  // one palette colour
  b.push_back(0), b.push_back(1);                       // end of the picture
  return b;
}

TEST_F(StoreLookup, PicturesAreDecodedOnFirstUseWithinTheShowsPictureBudget) {
  ASSERT_EQ(TinyRleBmp(1, 1).size(), 60u);
  std::vector<KeyedLinks> files;
  // Each of the 20 keys is 60 bytes in the table but takes 256 × 256 × 4 = 262144 bytes once
  // decoded, which is what the budget counts.
  for (int64_t i = 0; i < 20; ++i) files.push_back({u"big.bmp", i, {FileLink(u"big.bmp", TinyRleBmp(256, 256))}});
  files.push_back({u"small.png", 0, {FileLink(u"small.png", Png(3, 3))}});
  files.push_back({u"seq.png", 0, {FileLink(u"seq.png", Png(2, 2)), FileLink(u"seq.png", Png(2, 2))}});
  // 100000 durations are stored for a two-frame sequence, so the set must cut the list to the
  // frame count.
  const std::vector<float> manyTimes(100000, 0.1f);
  ASSERT_EQ(LoadTable(store_, TableFields(1, files, {{u"seq.png", 0, manyTimes}}, {}, {}), 1), "");
  // Loading the table decodes nothing; the budget is only spent on first use.
  EXPECT_EQ(store_.PictureBudgetLeft(), gw::store::kShowPictureBudgetBytes);  // nothing decoded yet

  // A frame-time list holds one duration per frame, however long the stored one is.
  auto seq = store_.GetTextureSet(ResourceKey{u"seq.png", 0});
  EXPECT_EQ(seq->frameDurations, (std::vector<float>{0.1f, 0.1f}));
  ASSERT_TRUE(seq->Frame(1));

  // Room for three 256 × 256 pictures and a bit: the fourth and all after it are refused.
  store_.SetPictureBudget(256 * 256 * 4 * 3 + 100);
  int made = 0;
  for (int64_t i = 0; i < 20; ++i) made += store_.GetTextureSet(ResourceKey{u"big.bmp", i})->Frame(0) != nullptr;
  EXPECT_EQ(made, 3);
  EXPECT_EQ(store_.PictureBudgetLeft(), 100u);
  // A small one still fits; asking again decodes nothing more.
  ASSERT_TRUE(store_.GetTextureSet(ResourceKey{u"small.png", 0})->Frame(0));
  // The 3 × 3 picture costs 36 bytes, leaving 64.
  EXPECT_EQ(store_.PictureBudgetLeft(), 100u - 3 * 3 * 4);
  // Key 19 was already refused, and asking again neither decodes it nor spends budget.
  store_.GetTextureSet(ResourceKey{u"big.bmp", 19});
  EXPECT_EQ(store_.PictureBudgetLeft(), 100u - 3 * 3 * 4);
}

TEST_F(StoreLookup, FileKeysNotInTheShowDoNotTouchTheDisk) {
  // A real picture on disk under the very name the key carries.
  const fs::path file = fs::temp_directory_path() / ("gw_store_real_" + std::to_string(getpid()) + ".png");
  const Bytes png = Png(5, 5);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  // The key's name is a real file, but it is not in the show's table, so the lookup returns an
  // empty set rather than reading the disk.
  auto set = store_.GetTextureSet(ResourceKey{gw::FromUtf8(file.string()), 1});
  EXPECT_TRUE(set->empty());
  ASSERT_NE(store_.Links({gw::FromUtf8(file.string()), 1}), nullptr);  // the key is known from now on
  fs::remove(file);
}

TEST_F(StoreLookup, ModuleKeysFallBackToTheBuiltInPack) {
  // With no table entry, a common_res.dll key is served from the built-in pack; its picture 6 is
  // 64 pixels wide.
  auto border = store_.GetTextureSet(ResourceKey{u"common_res.dll", 6});
  ASSERT_EQ(border->textures.size(), 1u);
  ASSERT_TRUE(border->textures[0]);
  EXPECT_EQ(border->width, 64u);
  // Module names compare as file names do, without case; the texture cache shares it.
  EXPECT_EQ(store_.GetTextureSet(ResourceKey{u"Common_Res.DLL", 6})->Frame(0), border->Frame(0));
  auto again = store_.GetTextureSet(ResourceKey{u"common_res.dll", 6});
  EXPECT_EQ(again, border);
  for (int64_t id : {5, 7, 8, 62}) EXPECT_TRUE(store_.GetTextureSet(ResourceKey{u"common_res.dll", id})->Frame(0)) << id;
  // Nothing of that number, a module that does not exist, a number beyond resource ids.
  for (const ResourceKey& key : {ResourceKey{u"common_res.dll", 9999}, ResourceKey{u"other.dll", 6},
                                 ResourceKey{u"common_res.dll", int64_t{1} << 40}}) {
    auto set = store_.GetTextureSet(key);
    ASSERT_EQ(set->textures.size(), 1u);
    EXPECT_FALSE(set->textures[0]);
  }
  // The second picture texture is made once and shared, and it carries more than one mip level.
  EXPECT_TRUE(store_.GetSecondPictureTexture().texture);
  EXPECT_EQ(store_.GetSecondPictureTexture().texture, store_.GetSecondPictureTexture().texture);
  EXPECT_GT(store_.GetSecondPictureTexture().texture->Levels(), 1u);
}

// Modules of the test's own making: sequences, bad bytes and sounds.
class FakeModules final : public gw::res::ResourceModules {
 public:
  // Picture tables for the fake module, by type, and the table used when no module loads.
  std::map<int64_t, Bytes> dds, rcdata;
  std::map<int64_t, Bytes> exe;
  const gw::res::ResourceModule* Load(std::u16string_view name) const override {
    // The object's own address serves as the module handle for fake.dll; every other name gets
    // null.
    return name == u"fake.dll" ? reinterpret_cast<const gw::res::ResourceModule*>(this) : nullptr;
  }
  std::span<const uint8_t> Find(const gw::res::ResourceModule* m, gw::res::ResourceType type, int64_t id) const override {
    // A null module falls back to the exe table; otherwise the type picks the dds or the rcdata
    // table.
    const auto& table = m == nullptr ? exe : type == gw::res::ResourceType::kDds ? dds : rcdata;
    auto it = table.find(id);
    return it != table.end() ? std::span<const uint8_t>(it->second) : std::span<const uint8_t>();
  }
};

// Layout read by the store: a duration count, the durations, a frame count, then one buffer link
// per frame.
Bytes Sequence(const std::vector<float>& durations, const std::vector<Bytes>& frames) {
  gw::StreamWriter w;
  w.WriteUInt32(static_cast<uint32_t>(durations.size()));
  for (float d : durations) w.WriteFloat(d);
  w.WriteUInt32(static_cast<uint32_t>(frames.size()));
  for (const Bytes& f : frames) w.WriteResourceLink(FileLink(u"BUFFER", f));
  return w.TakeBytes();
}

TEST(StoreModules, ModuleSequencesPicturesAndTheExecutable) {
  FakeModules modules;
  modules.dds[40] = Sequence({0.1f, 0.2f}, {Png(4, 4), Png(6, 3)});
  modules.dds[41] = Png(7, 7);                            // a plain picture: one frame
  modules.dds[42] = Sequence({0.1f}, {{1, 2, 3}});        // a frame that does not decode
  modules.exe[43] = Sequence({0.5f}, {Png(2, 2)});        // unknown module: the executable
  modules.dds[44] = {'R', 'I', 'F', 'F'};                 // sound bytes
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device, &modules);

  auto seq = store.GetModuleTextureSet(ResourceKey{u"fake.dll", 40});
  ASSERT_EQ(seq->textures.size(), 2u);
  EXPECT_TRUE(seq->textures[0] && seq->textures[1]);
  EXPECT_EQ(seq->frameDurations, (std::vector<float>{0.1f, 0.2f}));
  // The width is 6, from the second, 6 × 3 frame rather than the first 4 × 4 one.
  EXPECT_EQ(seq->width, 6u);
  EXPECT_EQ(store.GetModuleTextureSet(ResourceKey{u"fake.dll", 40}), seq);
  // The sequence's two frames are also registered as links under the module key.
  ASSERT_NE(store.Links({u"fake.dll", 40}), nullptr);
  EXPECT_EQ(store.Links({u"fake.dll", 40})->size(), 2u);

  auto single = store.GetModuleTextureSet(ResourceKey{u"fake.dll", 41});
  ASSERT_EQ(single->textures.size(), 1u);
  EXPECT_EQ(single->width, 7u);
  auto bad = store.GetModuleTextureSet(ResourceKey{u"fake.dll", 42});
  ASSERT_EQ(bad->textures.size(), 1u);
  EXPECT_FALSE(bad->textures[0]);
  // missing.dll does not load, so id 43 comes from the exe table: one frame.
  EXPECT_EQ(store.GetModuleTextureSet(ResourceKey{u"missing.dll", 43})->textures.size(), 1u);
  // For a module that does load, an unknown id gives an empty set.
  EXPECT_TRUE(store.GetModuleTextureSet(ResourceKey{u"fake.dll", 99})->empty());

  // Bytes that are not a picture are still handed out as link data with their id, and the same
  // object comes back on each call.
  auto sound = store.GetLinkData(ResourceKey{u"fake.dll", 44});
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->payload, (Bytes{'R', 'I', 'F', 'F'}));
  EXPECT_EQ(sound->resourceId, 44);
  EXPECT_EQ(store.GetLinkData(ResourceKey{u"fake.dll", 44}), sound);
  // A file key names no module, so there is no link data for it.
  EXPECT_FALSE(store.GetLinkData(ResourceKey{u"song.mp3", 1}));
}

TEST_F(StoreLookup, EffectsAreSharedAndMissingOnesAreEmpty) {
  const std::string text =
      "technique Main {\n pass p {\n  fragment %{ void main() { gw_FragColor = vec4(1.0); } %}\n }\n}\n";
  ASSERT_EQ(LoadTable(store_, TableFields(2, {}, {}, {{u"common_res.dll", 77, {ModuleLink(77, Bytes(text.begin(), text.end()))}}}, {}), 2), "");
  DS_HLSLEffectFile link(u"common_res.dll", 77);
  auto a = store_.GetEffect(link);
  ASSERT_TRUE(a);
  EXPECT_EQ(store_.GetEffect(link), a);
  EXPECT_NE(a->Desc().techniques.size(), 0u);
  // The pack's heat distortion, by number.
  auto heat = store_.GetEffect(ResourceKey{u"common_res.dll", 63});
  ASSERT_TRUE(heat);
  EXPECT_EQ(heat->SetTechnique("BumpmapDistortLow2"), gw::kS_OK);
  EXPECT_EQ(store_.GetEffect(ResourceKey{u"common_res.dll", 63}), heat);
  EXPECT_FALSE(store_.GetEffect(ResourceKey{u"common_res.dll", 12345}));
  // A file key never falls back to the built-in pack, even with a known number.
  EXPECT_FALSE(store_.GetEffect(ResourceKey{u"effect.fx", 63}));  // a file key names no module
  // Without a device, no effect can be built, even from the built-in pack.
  DS_DocResManager noDevice;
  EXPECT_FALSE(noDevice.GetEffect(ResourceKey{u"common_res.dll", 63}));
}

// One effect instance per key is shared by every object naming it, so a drop of a timed
// effect blanks all of them: only effect text the show carries is timed, not the built-in
// module's own texts (the text effect every text object draws with among them).
TEST_F(StoreLookup, OnlyEffectTextTheShowCarriesIsTimed) {
  const std::string text =
      "technique Main {\n pass p {\n  fragment %{ void main() { gw_FragColor = vec4(1.0); } %}\n }\n}\n";
  ASSERT_EQ(LoadTable(store_, TableFields(2, {}, {}, {{u"common_res.dll", 77, {ModuleLink(77, Bytes(text.begin(), text.end()))}}}, {}), 2), "");
  auto carried = store_.GetEffect(ResourceKey{u"common_res.dll", 77});
  ASSERT_TRUE(carried);
  // Effect text carried in the show's table gets the show's time budget.
  EXPECT_EQ(carried->TimeGuard(), gw::effect::kShowEffectBudget);
  for (const int64_t number : {63, 170}) {
    SCOPED_TRACE(number);
    auto builtin = store_.GetEffect(ResourceKey{u"common_res.dll", number});
    ASSERT_TRUE(builtin);
    // Built-in module effects, 63 and 170 here, have no time guard.
    EXPECT_EQ(builtin->TimeGuard().count(), 0);
  }
}

TEST_F(StoreLookup, MeshesAreUploadedOnceAndBadOnesAreEmpty) {
  ASSERT_EQ(LoadTable(store_, TableFields(1, {{u"quad.x", 1, {FileLink(u"quad.x", QuadMesh())}},
                                              {u"bad.x", 1, {FileLink(u"bad.x", {'x', 'o', 'f', ' '})}}},
                                          {}, {}, {}), 1), "");
  DS_MeshFile link(u"quad.x", 1);
  auto mesh = store_.GetMesh(link, 32);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertexCount, 4u);
  EXPECT_EQ(mesh->faceCount, 2u);
  ASSERT_TRUE(mesh->vertexBuffer && mesh->indexBuffer);
  // 4 vertices at the requested 32-byte stride give a 128-byte vertex buffer; 2 triangles give 6
  // indices.
  EXPECT_EQ(mesh->vertexBuffer->Size(), 4u * 32u);
  EXPECT_EQ(mesh->indexBuffer->IndexCount(), 6u);
  EXPECT_NEAR(mesh->radius, std::sqrt(2.0f), 1e-5f);
  // A second request, without a stride, returns the same cached mesh.
  EXPECT_EQ(store_.GetMesh(link), mesh);
  EXPECT_FALSE(store_.GetMesh(ResourceKey{u"bad.x", 1}));
  EXPECT_FALSE(store_.GetMesh(ResourceKey{u"common_res.dll", 9999}));  // the pack carries no mesh of that number
}

// External files: the store reads only regular files of a sensible size, never through a link.
TEST(ExternalFiles, OnlyRegularFilesBelowTheLimit) {
  const fs::path dir = fs::temp_directory_path() / ("gw_store_ext_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const Bytes png = Png(9, 6);
  auto write = [&](const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return (dir / name).string();
  };
  const std::string good = write("good.png", png), empty = write("empty.png", {});
  const std::string fifo = (dir / "fifo").string();
  // A FIFO would block a plain read, so it is on the list of inputs that must be refused.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/proc/self/environ", dir / "proc_link");
  fs::create_symlink(good, dir / "good_link");

  struct Case {
    std::string path;
    size_t limit;
    bool ok;
  };
  // Only the plain file within its limit is read. A symlink, even to that file, a limit one byte
  // short, an empty file, a directory, a FIFO, proc and device files, a missing path and the empty
  // path all fail with the media error.
  for (const Case& c : {Case{good, 1u << 20, true}, Case{(dir / "good_link").string(), 1u << 20, false},
                        Case{good, png.size() - 1, false}, Case{empty, 1u << 20, false},
                        Case{dir.string(), 1u << 20, false}, Case{fifo, 1u << 20, false},
                        Case{(dir / "proc_link").string(), 1u << 20, false}, Case{"/proc/self/status", 1u << 20, false},
                        Case{"/dev/zero", 1u << 20, false}, Case{(dir / "missing").string(), 1u << 20, false},
                        Case{"", 1u << 20, false}}) {
    std::vector<uint8_t> out;
    gw::Error error;
    EXPECT_EQ(gw::store::ReadExternalFile(c.path, c.limit, &out, &error), c.ok) << c.path;
    if (c.ok) EXPECT_EQ(out, png);
    else EXPECT_EQ(error.code, gw::kE_MediaNotFound) << c.path;
  }

  // Through the store: a stored link to a file on disk (no payload) is read once and cached.
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  // A link with an empty payload refers to the file on disk.
  ResourceLink onDisk = FileLink(gw::FromUtf8(good), {});
  DS_ImageFileLink a = store.ImageLinkFromLink(onDisk);
  DS_ImageFileLink b = store.ImageLinkFromLink(onDisk);
  // Every link made from a path takes a fresh counter number, so the two keys differ.
  EXPECT_NE(a.Key(), b.Key());  // consecutive counter values
  auto setA = store.GetTextureSet(a), setB = store.GetTextureSet(b);
  ASSERT_TRUE(setA->Frame(0));
  EXPECT_EQ(setA->width, 9u);
  // Different keys for the same path still share one texture.
  EXPECT_EQ(setA->Frame(0), setB->Frame(0));  // one texture for the path
  // A FIFO reached through the store yields no frame.
  EXPECT_FALSE(store.GetTextureSet(store.ImageLinkFromLink(FileLink(gw::FromUtf8(fifo), {})))->Frame(0));
  fs::remove_all(dir);
}

TEST_F(StoreLookup, ImageLinksFromPictureData) {
  const ResourceLink frames[] = {FileLink(u"BUFFER", Png(4, 2)), FileLink(u"BUFFER", Png(8, 2))};
  const float durations[] = {0.25f, 0.5f};
  // Frames given as data get a BUFFER key; the set's width is 8, from the 8 × 2 frame rather than
  // the first 4 × 2 one.
  DS_ImageFileLink link = store_.ImageLinkFromLinks(frames, durations);
  EXPECT_EQ(link.Name(), u"BUFFER");
  auto set = store_.GetTextureSet(link);
  ASSERT_EQ(set->textures.size(), 2u);
  EXPECT_EQ(set->width, 8u);
  EXPECT_EQ(set->frameDurations, (std::vector<float>{0.25f, 0.5f}));
  // Carried into the table that is written.
  ASSERT_NE(store_.FrameTimes(link.Key()), nullptr);
  // Both frames sit under one file key, which carries its frame times into the written table.
  EXPECT_EQ(store_.FileKeyCount(), 1u);

  DS_ImageFileLink module = store_.ImageLinkFromLink(ModuleLink(6, {}));
  EXPECT_EQ(module.Key(), (ResourceKey{u"common_res.dll", 6}));
  EXPECT_TRUE(store_.GetTextureSet(module)->Frame(0));

  // A missing path keys to number 0, so the set holds no textures but does keep the duration.
  DS_ImageFileLink missing = store_.ImageLinkFromPath(u"/nonexistent/gw/picture.png", 0.5f);
  EXPECT_EQ(missing.Number(), 0);
  auto none = store_.GetTextureSet(missing);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(none->frameDurations, (std::vector<float>{0.5f}));
  // The same missing path gives the same key again, so the set obtained earlier now shows the new
  // duration.
  store_.ImageLinkFromPath(u"/nonexistent/gw/picture.png", 0.75f);
  EXPECT_EQ(none->frameDurations, (std::vector<float>{0.75f}));
}

// Counts the store's loss and reset notifications.
struct CountingObject final : gw::DeviceObject {
  int lost = 0, reset = 0;
  void OnLostDevice() override { ++lost; }
  void OnResetDevice() override { ++reset; }
};

TEST_F(StoreLookup, PaintSurfacesAndDeviceReset) {
  ASSERT_EQ(LoadTable(store_, TableFields(3, {}, {}, {}, {{MakeGuid(3), u"mask", Png(32, 32)}}), 3), "");
  auto surface = store_.GetPaintSurface(MakeGuid(3));
  ASSERT_TRUE(surface && surface->IsValid());
  EXPECT_EQ(store_.GetPaintSurface(MakeGuid(3)), surface);
  // A 32 × 32 source still gives a 512-wide surface.
  EXPECT_EQ(surface->Width(), 512u);
  auto copies = [&] {
    int n = 0;
    for (const auto& c : device_.Calls()) n += c.kind == gw::gfx::RecordedCall::Kind::CopyTexture;
    return n;
  };
  // The first surface for a GUID with an image is seeded from it by one texture copy.
  EXPECT_EQ(copies(), 1);  // seeded from the GUID image
  // An unknown GUID gets a valid blank surface with no copy.
  auto blank = store_.GetPaintSurface(MakeGuid(4));
  ASSERT_TRUE(blank && blank->IsValid());
  EXPECT_EQ(copies(), 1);

  auto heat = store_.GetEffect(ResourceKey{u"common_res.dll", 63});
  auto object = std::make_shared<CountingObject>();
  store_.AddDeviceObject(MakeGuid(9), object);
  EXPECT_EQ(store_.FindDeviceObject(MakeGuid(9)), object);
  const gw::gfx::TexturePtr before = surface->Current();

  store_.OnLostDevice();
  EXPECT_FALSE(surface->IsValid());
  device_.Reset();
  // The reset rebuilds the surface as a new texture and copies its seed image again. Registered
  // device objects are told about the loss and the reset once each, and cached effects are kept.
  store_.OnDeviceReset();
  EXPECT_TRUE(surface->IsValid());
  EXPECT_NE(surface->Current(), before);
  EXPECT_FALSE(surface->Current()->IsLost());
  EXPECT_EQ(copies(), 2);  // re-seeded
  EXPECT_EQ(object->lost, 1);
  EXPECT_EQ(object->reset, 1);
  EXPECT_EQ(store_.GetEffect(ResourceKey{u"common_res.dll", 63}), heat);  // effects survive a reset
}

}  // namespace
