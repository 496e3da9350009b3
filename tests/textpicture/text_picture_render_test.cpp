// A text picture as the saver draws it: a static text showing it, magnified so that the
// texture filter blends ink and transparent texels, over a white and over a black picture.
// Over white, white ink must leave every pixel white: a picture whose transparent texels
// were black would draw a dark fringe around the letters (the control case shows the check
// sees one). Over black, the ink takes the sprite colour. Frames go to
// <build>/text_picture_render/.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "objects/ds_abobj.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"
#include "testing/current_scope.h"
#include "testing/slide_frame.h"
#include "testing/store_fixtures.h"
#include "text/ds_static_text_constructor.h"
#include "textpicture/text_picture.h"

namespace {

constexpr uint32_t kW = 320, kH = 180;
const gw::Guid kTextGuid = storetest::MakeGuid(21);

struct Frame {
  gw::gfx::Pixels pixels;
  int darkest = 255;  // smallest channel value of any pixel
  int brightRed = 0;  // pixels with red over 200 and green and blue under 60
};

// Draws the static text of `picture` (160 x 32 texels, drawn 300 x 60) over a plain
// picture of `backgroundArgb`, tinted `color` (0x00BBGGRR).
Frame Draw(gw::gfx::Device& device, const gw::image::MipLevel& picture, uint32_t backgroundArgb, uint32_t color,
           const std::string& name) {
  DS_DocResManager store(&device);
  gw::ScreenView view;
  gw::test::CurrentScope scope(&device, &view, &store);
  const gw::image::EncodeResult png = gw::image::EncodePng(picture, gw::image::PixelFormat::kRGBA8);
  EXPECT_TRUE(png.ok);
  store.AddEmbeddedImage(kTextGuid, u"text", true, gw::DataBlob{u"text.png", png.bytes});
  ResourceLink link;
  link.path = u"plain.png";
  link.payload = gw::test::PngOf(kW, kH, [backgroundArgb](uint32_t, uint32_t) { return backgroundArgb; });
  DS_2D_Light background;
  background.picture.Load(store.ImageLinkFromLink(link).Key());
  background.CreateDeviceObjects();
  background.SetPicturePosition(1);
  background.SetScreenSize(kW, kH);
  background.PrepareDeviceState();

  DS_StaticTextConstructor text;
  text.imageGuid = kTextGuid;
  text.position.Set({160, 90, 0});
  text.width.Set(300);
  text.height.Set(60);
  text.color.Set(color);
  std::shared_ptr<DS_ABObj> object = text.CreateRuntimeObject();
  for (int i = 1; i <= 30; ++i) object->UpdateFrame(i / 30.0f);  // past the fade-in
  gw::test::DrawSlideFrame(device, background, {object.get()});
  Frame f;
  f.pixels = gw::test::ReadFrame(device, "text_picture_render", name);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const uint8_t* p = f.pixels.At(x, y);
      f.darkest = std::min({f.darkest, int(p[0]), int(p[1]), int(p[2])});
      if (p[0] > 200 && p[1] < 60 && p[2] < 60) ++f.brightRed;
    }
  return f;
}

TEST(TextPictureRender, NoDarkFringeWhenBlendedAndTintedBySpriteColour) {
  auto device = gw::test::HeadlessDevice(kW, kH);
  if (!device) return;
  const gw::textpicture::TextPictureResult made =
      gw::textpicture::RenderTextPicture(u"Soft edges", {u"Arial", 24, 700, 0}, 160, 32);
  ASSERT_TRUE(made.ok) << made.error;

  const Frame overWhite = Draw(*device, made.picture, 0xFFFFFFFFu, 0xFFFFFF, "white_on_white");
  EXPECT_GE(overWhite.darkest, 250) << "a dark fringe around the letters";

  // The same coverage with black in its transparent texels: the fringe the check catches.
  gw::image::MipLevel blackBehind = made.picture;
  for (size_t i = 0; i < blackBehind.pixels.size(); i += 4)
    if (blackBehind.pixels[i + 3] == 0) std::fill_n(blackBehind.pixels.begin() + long(i), 3, uint8_t{0});
  const Frame fringed = Draw(*device, blackBehind, 0xFFFFFFFFu, 0xFFFFFF, "control_black_behind");
  EXPECT_LT(fringed.darkest, 235);

  // Over black, tinted red (0x00BBGGRR): the letters are red, the rest stays black.
  const Frame red = Draw(*device, made.picture, 0xFF000000u, 0x0000FF, "red_on_black");
  EXPECT_GT(red.brightRed, 1500);
  EXPECT_TRUE(gw::test::PixelIs(red.pixels, 5, 5, 0xFF000000u));
}

}  // namespace
