// The compile pass over a show's slides: every text kind with a text and no picture gets
// one of its own size under its GUID, with its name and flag; a GUID that has an image
// keeps it; empty texts, oversized texts and texts past the budget get none, each named.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "doc/store/ds_doc_res_manager.h"
#include "platform/image/decode.h"
#include "show/ds_slide_container.h"
#include "testing/store_fixtures.h"
#include "text/ds_scrolling_text_constructor.h"
#include "text/ds_static_text_constructor.h"
#include "text/ds_text_link_constructor.h"
#include "textpicture/show_text_pictures.h"

namespace {

using gw::textpicture::MakeMissingTextPictures;
using gw::textpicture::TextPictureReport;

template <class Kind>
Kind& AddText(DS_SlideContainer& slide, const std::u16string& text, unsigned w, unsigned h, uint8_t guid) {
  auto object = std::make_unique<Kind>();
  Kind& ref = *object;
  ref.text.Set(text);
  ref.width.Set(w);
  ref.height.Set(h);
  ref.imageGuid = storetest::MakeGuid(guid);
  slide.objectDescriptions.push_back(std::move(object));
  return ref;
}

// The store's picture of a GUID, decoded (empty when there is none).
gw::image::MipLevel PictureOf(const DS_DocResManager& store, uint8_t guid) {
  const gw::DataBlob* blob = store.EmbeddedImagePicture(storetest::MakeGuid(guid));
  if (blob == nullptr) return {};
  gw::image::DecodeResult decoded = gw::image::DecodePicture(blob->bytes);
  EXPECT_TRUE(decoded.ok) << decoded.error.message;
  return decoded.ok ? decoded.image.levels[0] : gw::image::MipLevel{};
}

bool HasInk(const gw::image::MipLevel& p) {
  for (size_t i = 3; i < p.pixels.size(); i += 4)
    if (p.pixels[i] > 128) return true;
  return false;
}

TEST(ShowTextPictures, EveryTextKindGetsThePictureOfItsSize) {
  DS_SlideContainer first, second;
  second.name.Set(u"Second");
  AddText<DS_StaticTextConstructor>(first, u"Title", 240, 60, 1).imageName = u"title";
  // A scrolling text's picture covers one tile; a tile side that is no positive number
  // counts as the sprite's side.
  auto& caption = AddText<DS_ScrollingTextConstructor>(first, u"A caption that scrolls", 400, 40, 2);
  caption.imageFlag = false;
  caption.tileWidth = 600.4f;
  caption.tileHeight = 0;
  auto& odd = AddText<DS_ScrollingTextConstructor>(first, u"Odd tiles", 120, 30, 5);
  odd.tileWidth = std::numeric_limits<float>::quiet_NaN();
  odd.tileHeight = -4;
  AddText<DS_TextLinkConstructor>(second, u"https://example.org", 300, 30, 3);
  AddText<DS_StaticTextConstructor>(second, u"", 100, 30, 4);  // no text: no picture
  DS_DocResManager store;
  const std::vector<const DS_SlideContainer*> slides{&first, &second};
  const TextPictureReport report = MakeMissingTextPictures(slides, store);
  EXPECT_EQ(report.made, 4u);
  EXPECT_EQ(report.kept, 0u);
  EXPECT_EQ(report.refused, 0u);
  EXPECT_TRUE(report.messages.empty());
  EXPECT_EQ(store.EmbeddedImageCount(), 4u);
  struct Want {
    uint8_t guid;
    uint32_t w, h;
  };
  for (const Want& want : {Want{1, 240, 60}, Want{2, 600, 40}, Want{3, 300, 30}, Want{5, 120, 30}}) {
    SCOPED_TRACE(int(want.guid));
    const gw::image::MipLevel p = PictureOf(store, want.guid);
    EXPECT_EQ(p.width, want.w);
    EXPECT_EQ(p.height, want.h);
    EXPECT_TRUE(HasInk(p));
  }
  EXPECT_FALSE(store.HasEmbeddedImage(storetest::MakeGuid(4)));

  // The table writes them (their names and flags: see the compile test).
  DS_DocResManager reread;
  EXPECT_EQ(storetest::LoadTable(reread, storetest::WriteTable(store), 3), "");
  EXPECT_EQ(reread.EmbeddedImageCount(), 4u);
  EXPECT_EQ(*reread.EmbeddedImagePicture(storetest::MakeGuid(1)), *store.EmbeddedImagePicture(storetest::MakeGuid(1)));
}

TEST(ShowTextPictures, AnExistingPictureIsKeptAndASharedGuidDrawnOnce) {
  DS_SlideContainer slide;
  AddText<DS_StaticTextConstructor>(slide, u"Old text", 200, 50, 1);
  AddText<DS_StaticTextConstructor>(slide, u"Shadow and title", 200, 50, 2);
  AddText<DS_StaticTextConstructor>(slide, u"Different text", 200, 50, 2);
  DS_DocResManager store;
  const gw::DataBlob old{u"kept.png", {1, 2, 3}};
  store.AddEmbeddedImage(storetest::MakeGuid(1), u"kept", true, old);
  const std::vector<const DS_SlideContainer*> slides{&slide};
  const TextPictureReport report = MakeMissingTextPictures(slides, store);
  EXPECT_EQ(report.made, 1u);
  EXPECT_EQ(report.kept, 2u);
  EXPECT_EQ(*store.EmbeddedImagePicture(storetest::MakeGuid(1)), old);
  // The second run makes nothing and changes nothing.
  const gw::DataBlob made = *store.EmbeddedImagePicture(storetest::MakeGuid(2));
  const TextPictureReport again = MakeMissingTextPictures(slides, store);
  EXPECT_EQ(again.made, 0u);
  EXPECT_EQ(again.kept, 3u);
  EXPECT_EQ(*store.EmbeddedImagePicture(storetest::MakeGuid(2)), made);
}

TEST(ShowTextPictures, OversizedTextsAndTextsPastTheBudgetAreNamedAndSkipped) {
  DS_SlideContainer slide;
  slide.name.Set(u"Big");
  AddText<DS_StaticTextConstructor>(slide, u"Fits", 100, 100, 1);       // 40 000 bytes
  AddText<DS_StaticTextConstructor>(slide, u"Too wide", 9000, 10, 2);   // over the side limit
  AddText<DS_StaticTextConstructor>(slide, u"Flat", 0, 10, 3);          // nothing to draw
  AddText<DS_StaticTextConstructor>(slide, u"Over budget", 100, 100, 4);
  AddText<DS_StaticTextConstructor>(slide, u"Still fits", 50, 50, 5);  // 10 000 bytes
  AddText<DS_StaticTextConstructor>(slide, std::u16string(70000, u'a'), 50, 50, 6);
  AddText<DS_ScrollingTextConstructor>(slide, u"Huge tile", 50, 50, 7).tileWidth = 1e30f;
  DS_DocResManager store;
  const std::vector<const DS_SlideContainer*> slides{&slide};
  const TextPictureReport report = MakeMissingTextPictures(slides, store, 60000);
  EXPECT_EQ(report.made, 2u);
  EXPECT_EQ(report.refused, 5u);
  ASSERT_EQ(report.messages.size(), 5u);
  const int objects[] = {2, 3, 4, 6, 7};
  for (size_t i = 0; i < 5; ++i) {
    const char* kind = i == 4 ? "DS_ScrollingTextConstructor" : "DS_StaticTextConstructor";
    EXPECT_NE(report.messages[i].find("slide 1 (\"Big\"), object " + std::to_string(objects[i]) + " (" + kind +
                                      "): no text picture"),
              std::string::npos)
        << report.messages[i];
  }
  EXPECT_TRUE(store.HasEmbeddedImage(storetest::MakeGuid(1)));
  EXPECT_TRUE(store.HasEmbeddedImage(storetest::MakeGuid(5)));
  EXPECT_EQ(store.EmbeddedImageCount(), 2u);
}

}  // namespace
