// The built-in demo's title and caption: compile drew their pictures into the show, at the
// title's size and the caption's tile size, and the title's picture matches its reference
// (reference/demo_title.png, its coverage as grey on black). After a deliberate change of
// the title, the text stack or the fonts, regenerate it with
//   GW_UPDATE_REFERENCES=1 ctest --test-dir build -R DemoTitle
// and look at the new picture before committing it.
#include <gtest/gtest.h>

#include <memory>

#include "base/ds_string.h"
#include "classes/register_all_classes.h"
#include "demo/demo_show.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/decode.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "showload/load_slide_show.h"
#include "support/reference_image.h"
#include "text/ds_scrolling_text_constructor.h"
#include "text/ds_static_text_constructor.h"

namespace {

// The decoded GUID image of `text`, or an empty picture.
gw::image::MipLevel PictureOf(const DS_DocResManager& store, const DS_StaticTextConstructor& text) {
  const gw::DataBlob* blob = store.EmbeddedImagePicture(text.imageGuid);
  if (blob == nullptr) return {};
  gw::image::DecodeResult decoded = gw::image::DecodePicture(blob->bytes);
  return decoded.ok ? decoded.image.levels[0] : gw::image::MipLevel{};
}

TEST(DemoTitle, CompiledPicturesOfTheTitleAndCaption) {
  gw::RegisterAllClasses();
  gw::gfx::RecordingDevice device(1920, 1080);
  gw::ScreenView view;
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  // Put back as it was (no store current) before the store goes.
  gw::test::CurrentScope scope(&device, &view, nullptr);
  const gw::Error error = gw::LoadSlideShow(gw::demo::DemoShowBytes(), &device, &show, &store);
  ASSERT_EQ(error.code, gw::kS_OK) << error.message;
  ASSERT_FALSE(show->slides.empty());

  const DS_StaticTextConstructor* title = nullptr;
  const DS_ScrollingTextConstructor* caption = nullptr;
  for (const auto& object : show->slides[0]->objectDescriptions) {
    if (auto* s = dynamic_cast<const DS_ScrollingTextConstructor*>(object.get()); s && !caption) caption = s;
    else if (auto* t = dynamic_cast<const DS_StaticTextConstructor*>(object.get()); t && !title) title = t;
  }
  ASSERT_NE(title, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(gw::ToUtf8(title->text.Value()), "Glimwright");

  const gw::image::MipLevel captionPicture = PictureOf(*store, *caption);
  EXPECT_EQ(captionPicture.width, uint32_t(caption->tileWidth));
  EXPECT_EQ(captionPicture.height, uint32_t(caption->tileHeight));

  const gw::image::MipLevel picture = PictureOf(*store, *title);
  ASSERT_EQ(picture.width, title->width.Value());
  ASSERT_EQ(picture.height, title->height.Value());
  gw::gfx::Pixels coverage;
  coverage.width = picture.width;
  coverage.height = picture.height;
  coverage.rgba.resize(picture.pixels.size());
  size_t notWhite = 0;
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    if ((picture.pixels[i] & picture.pixels[i + 1] & picture.pixels[i + 2]) != 255) ++notWhite;
    coverage.rgba[i] = coverage.rgba[i + 1] = coverage.rgba[i + 2] = picture.pixels[i + 3];
    coverage.rgba[i + 3] = 255;
  }
  EXPECT_EQ(notWhite, 0u) << "the ink is white, the alpha straight";
  // Other FreeType or font versions may shade edges a little differently.
  EXPECT_TRUE(gw::test::MatchesReference(coverage, "demo_title", {16, 0.005}));
}

}  // namespace
