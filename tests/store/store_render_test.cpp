// The store on a real (headless GL) device: textures hold the show's pixels, paint surfaces
// are seeded from their GUID images and come back after a device reset, and the built-in
// default background draws.
#include <gtest/gtest.h>

#include <thread>

#include "base/stop_request.h"
#include "doc/store/paint_surface.h"
#include "platform/image/decode.h"
#include "platform/image/encode.h"
#include "testing/store_fixtures.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace {

using namespace storetest;
using namespace gw::gfx;

class StoreRender : public ::testing::Test {
 protected:
  void SetUp() override { device_ = gw::test::HeadlessDevice(128, 72); }
  std::unique_ptr<Device> device_;
};

bool Near(const uint8_t* p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

TEST_F(StoreRender, TexturesAndPaintSurfacesAcrossAReset) {
  DS_DocResManager store(device_.get());
  // Colours are R, G, B, A bytes.
  ASSERT_EQ(LoadTable(store, TableFields(3, {{u"red.png", 1, {FileLink(u"red.png", Png(4, 2, 0xFF2010FFu))}}}, {}, {},
                                         {{MakeGuid(1), u"mask", Png(16, 16, 0x10E040FFu)}}),
                      3),
            "");
  auto red = store.GetTextureSet(ResourceKey{u"red.png", 1});
  ASSERT_TRUE(red->Frame(0));
  std::vector<uint8_t> texels;
  ASSERT_TRUE(device_->ReadTexture(red->Frame(0), 0, &texels));
  ASSERT_EQ(texels.size(), 4u * 2u * 4u);
  EXPECT_TRUE(Near(&texels[0], 0xFF, 0x20, 0x10));

  auto surface = store.GetPaintSurface(MakeGuid(1));
  ASSERT_TRUE(surface && surface->IsValid());
  Pixels p;
  ASSERT_TRUE(device_->ReadPixels(surface->Current(), &p));
  EXPECT_TRUE(Near(p.At(0, 0), 0x10, 0xE0, 0x40));
  EXPECT_TRUE(Near(p.At(511, 511), 0x10, 0xE0, 0x40));
  ASSERT_TRUE(device_->ReadPixels(surface->Other(), &p));
  EXPECT_EQ(p.At(100, 100)[3], 0);  // the other half starts blank

  device_->SimulateDeviceLoss(1);
  while (device_->Status() == DeviceStatus::Lost) {
  }
  store.OnLostDevice();
  ASSERT_EQ(device_->Reset(), DeviceStatus::Ok);
  store.OnDeviceReset();
  ASSERT_TRUE(surface->IsValid());
  ASSERT_TRUE(device_->ReadPixels(surface->Current(), &p));
  EXPECT_TRUE(Near(p.At(256, 256), 0x10, 0xE0, 0x40));
  // Managed textures survive the reset.
  ASSERT_TRUE(device_->ReadTexture(red->Frame(0), 0, &texels));
  EXPECT_TRUE(Near(&texels[4], 0xFF, 0x20, 0x10));
}

TEST_F(StoreRender, DefaultBackgroundOfThePackDraws) {
  DS_DocResManager store(device_.get());
  auto background = store.GetTextureSet(ResourceKey{u"common_res.dll", 5});
  ASSERT_TRUE(background->Frame(0));
  EXPECT_NEAR(background->aspect, 576.0f / 1024.0f, 1e-6f);
  device_->BeginScene();
  device_->Clear(kClearTarget, 0xFF000000);
  device_->SetTexture(0, background->Frame(0));
  const VertexRhwCT quad[4] = {{0, 72, 0, 1, 0xFFFFFFFF, 0, 1}, {0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {128, 72, 0, 1, 0xFFFFFFFF, 1, 1}, {128, 0, 0, 1, 0xFFFFFFFF, 1, 0}};
  device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, kVertexRhwCT);
  device_->EndScene();
  const Pixels p = gw::test::ReadFrame(*device_, "store_render", "default_background");
  ASSERT_EQ(p.width, 128u);
  // A dusk sky: blue above, warmer towards the horizon, dark shore at the bottom.
  const uint8_t* top = p.At(64, 2);
  EXPECT_GT(top[2], top[0]);
  EXPECT_GT(top[2], 40);
  const uint8_t* shore = p.At(64, 70);
  EXPECT_LT(shore[0] + shore[1] + shore[2], 60);
}


// A w × h picture of grain, different for every seed.
Bytes Grain(uint32_t w, uint32_t h, uint32_t seed, bool jpeg = false) {
  gw::image::MipLevel level{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  uint32_t x = seed * 2654435761u + 7;
  for (uint8_t& b : level.pixels) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return jpeg ? gw::image::EncodeJpeg(level, gw::image::PixelFormat::kRGBA8, 85).bytes
              : gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

struct Made {
  bool texture;
  uint32_t width, height;
  std::string error;
  std::vector<uint8_t> texels;
  bool operator==(const Made&) const = default;
};

// What a store made of a table: every picture's outcome with its texels, in table order,
// and the budget left. The sets are asked for from the last key to the first, so pictures
// are wanted out of the decoding order.
struct Result {
  std::vector<Made> pictures;
  uint64_t budgetLeft;
  bool operator==(const Result&) const = default;
};

class PicturesAhead : public StoreRender {
 protected:
  // Keys 1 and 2 fit the budget, the cut picture's header takes its share though its body is
  // bad, key 4 is over what is left, key 5 (smaller) fits again; one entry is no picture.
  Bytes Table() {
    cut_ = Grain(48, 40, 9);
    cut_.resize(cut_.size() - 200);
    return TableFields(3,
                       {{u"a.png", 1, {FileLink(u"a.png", Grain(33, 17, 1)), FileLink(u"a.png", Grain(20, 21, 2)),
                                       FileLink(u"a.png", Grain(64, 48, 3, true))}},
                        {u"b.jpg", 2, {FileLink(u"b.jpg", Grain(80, 60, 4, true))}},
                        {u"c.png", 3, {FileLink(u"c.png", cut_)}},
                        {u"d.png", 4, {FileLink(u"d.png", Grain(200, 200, 5))}},
                        {u"e.png", 5, {FileLink(u"e.png", Grain(10, 10, 6))}},
                        {u"f.txt", 6, {FileLink(u"f.txt", Bytes{'t', 'e', 'x', 't', ' ', 'f', 'i', 'l', 'e'})}}},
                       {}, {}, {{MakeGuid(1), u"mask", Grain(16, 16, 7)}});
  }
  static constexpr uint64_t kBudget = (33 * 17 + 20 * 21 + 64 * 48 + 80 * 60 + 48 * 40 + 10 * 10 + 16 * 16 + 50) * 4;

  // Every key of the table is wanted, in key order, and one key that is not in it.
  static std::vector<ResourceKey> Wanted() {
    return {{u"a.png", 1}, {u"b.jpg", 2}, {u"c.png", 3}, {u"zz.png", 9}, {u"d.png", 4}, {u"e.png", 5}, {u"f.txt", 6}};
  }

  Result Load(unsigned threads, bool ahead) {
    DS_DocResManager store(device_.get());
    EXPECT_EQ(LoadTable(store, Table(), 3), "");
    store.SetPictureBudget(kBudget);
    if (ahead) store.StartPictureDecoding(Wanted(), threads);
    Result result;
    for (int64_t key = 6; key >= 1; --key) {
      const std::u16string names[] = {u"a.png", u"b.jpg", u"c.png", u"d.png", u"e.png", u"f.txt"};
      store.GetTextureSet(ResourceKey{names[key - 1], key});
    }
    store.GetImageTexture(MakeGuid(1));
    for (const auto& outcome : store.PictureOutcomes()) {
      Made made{outcome.info.texture != nullptr, outcome.info.width, outcome.info.height, outcome.error.message, {}};
      if (made.texture) {
        EXPECT_TRUE(device_->ReadTexture(outcome.info.texture, 0, &made.texels));
      }
      result.pictures.push_back(std::move(made));
    }
    result.budgetLeft = store.PictureBudgetLeft();
    return result;
  }
  Bytes cut_;
};

TEST_F(PicturesAhead, SamePixelsErrorsAndBudgetWithOneOrManyThreads) {
  const Result reference = Load(1, true);
  ASSERT_EQ(reference.pictures.size(), 8u);  // eight links with bytes (the GUID image on first use)
  EXPECT_FALSE(reference.pictures[7].texture);  // the text file
  EXPECT_NE(reference.pictures[7].error.find("not a picture"), std::string::npos) << reference.pictures[7].error;
  for (size_t i : {0, 1, 2, 3, 6}) EXPECT_TRUE(reference.pictures[i].texture) << i << ": " << reference.pictures[i].error;
  // The cut picture is refused with the message a decode gives, after its header took its share.
  EXPECT_FALSE(reference.pictures[4].texture);
  EXPECT_EQ(reference.pictures[4].error, gw::image::DecodePicture(cut_).error.message);
  // Over the budget: refused from its header, with the decoders' words.
  EXPECT_FALSE(reference.pictures[5].texture);
  EXPECT_NE(reference.pictures[5].error.find("pixels left for pictures"), std::string::npos) << reference.pictures[5].error;
  EXPECT_EQ(reference.pictures[3].width, 80u);
  EXPECT_EQ(reference.budgetLeft, 50u * 4);
  for (int run = 0; run < 3; ++run) {
    for (unsigned threads : {1u, 2u, 4u}) EXPECT_TRUE(Load(threads, true) == reference) << threads << " threads";
  }
  // The textures hold what the pictures decode to on first use without the pool.
  DS_DocResManager plain(device_.get());
  ASSERT_EQ(LoadTable(plain, Table(), 3), "");
  auto a = plain.GetTextureSet(ResourceKey{u"a.png", 1});
  ASSERT_EQ(a->textures.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    std::vector<uint8_t> texels;
    ASSERT_TRUE(device_->ReadTexture(a->textures[i], 0, &texels));
    EXPECT_EQ(texels, reference.pictures[i].texels) << i;
  }
}

// Only the wanted keys are decoded ahead, in the order wanted: a picture nothing names takes no
// share of the budget and is never decoded unless asked for.
TEST_F(PicturesAhead, OnlyTheWantedKeysAreDecodedAhead) {
  DS_DocResManager store(device_.get());
  ASSERT_EQ(LoadTable(store, Table(), 3), "");
  store.SetPictureBudget(kBudget);
  const std::vector<ResourceKey> wanted = {{u"e.png", 5}, {u"b.jpg", 2}, {u"e.png", 5}};
  store.StartPictureDecoding(wanted, 2);
  ASSERT_EQ(store.PictureOutcomes().size(), 2u);
  EXPECT_EQ(store.PictureBudgetLeft(), kBudget - (10 * 10 + 80 * 60) * 4);
  const auto e = store.GetTextureSet(ResourceKey{u"e.png", 5});
  ASSERT_EQ(e->textures.size(), 1u);
  EXPECT_TRUE(store.PictureOutcomes()[0].done);
  EXPECT_EQ(store.PictureOutcomes()[0].info.width, 10u);
  EXPECT_FALSE(store.PictureOutcomes()[1].done);  // b.jpg: decoded ahead, not asked for yet
}

// A show of huge pictures being decoded when the saver is told to end: asking for them
// returns (the decodes stop part way) instead of waiting for every picture.
TEST_F(PicturesAhead, AStopRequestEndsTheWaitsForPictures) {
  Bytes tga(18, 0);
  tga[2] = 11, tga[12] = 0x00, tga[13] = 0x10, tga[14] = 0x00, tga[15] = 0x10, tga[16] = 8;  // 4096 x 4096 grey
  for (int i = 0; i < 4096 * 4096 / 128; ++i) tga.push_back(0xFF), tga.push_back(0x80);
  std::vector<KeyedLinks> files;
  for (int64_t k = 1; k <= 12; ++k) files.push_back({u"big.tga", k, {FileLink(u"big.tga", tga)}});
  DS_DocResManager store(device_.get());
  ASSERT_EQ(LoadTable(store, TableFields(3, files, {}, {}, {}), 3), "");
  std::vector<ResourceKey> wanted;
  for (int64_t k = 1; k <= 12; ++k) wanted.push_back({u"big.tga", k});
  store.StartPictureDecoding(wanted, 2);
  std::thread requester([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gw::RequestStop();
  });
  for (int64_t k = 12; k >= 1; --k) store.GetTextureSet(ResourceKey{u"big.tga", k});
  requester.join();
  gw::ClearStopRequest();
  size_t stopped = 0;
  for (const auto& outcome : store.PictureOutcomes()) {
    if (outcome.error.message.find("decoding was stopped") != std::string::npos) ++stopped;
  }
  EXPECT_GE(stopped, 6u);
}

}  // namespace
