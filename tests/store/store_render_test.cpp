// The store on a real (headless GL) device: textures hold the show's pixels, paint surfaces
// are seeded from their GUID images and come back after a device reset, and the built-in
// default background draws.
#include <gtest/gtest.h>

#include "doc/store/paint_surface.h"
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

}  // namespace
