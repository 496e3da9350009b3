/*
 * Makes the missing text pictures of a show. Each static text, or subclass, with non-empty text
 * and no embedded image under its imageGuid is rendered at its sprite's size, or at its tile size
 * for a scrolling text. The result is encoded as PNG and embedded under that GUID. A running
 * budget of 4 bytes per pixel bounds the total. Each refusal and each picture with missing glyphs
 * adds a message, and texts that already have a picture are only counted. The FILE overload runs
 * this with the default budget, calls ReleaseTextStack and prints each message as a warning.
 */
#include "textpicture/show_text_pictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/ds_string.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/texture_loading.h"
#include "platform/image/encode.h"
#include "show/ds_slide_container.h"
#include "text/ds_scrolling_text_constructor.h"
#include "text/ds_static_text_constructor.h"
#include "textpicture/text_picture.h"

namespace gw::textpicture {

namespace {

// A scrolling text shows one copy of its picture per tile: the picture is drawn at the
// tile's size, so that it is not stretched on the screen. A tile that is not a positive
// number counts as the sprite's own size, as in playback; one past the largest side stands
// for any larger tile (refused).
uint32_t TileSide(float tile, uint32_t spriteSide) {
  // NaN, 0 and negative tiles all fall back to the sprite side.
  if (!(tile > 0) || !std::isfinite(tile)) return spriteSide;
  // A tile larger than kMaxSide becomes kMaxSide + 1, so the budget test below does not apply to
  // it.
  if (tile > float(kMaxSide)) return kMaxSide + 1;
  // Rounded to the nearest integer and at least 1: 0.3 gives 1 and 99.5 gives 100.
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(tile)));
}

}  // namespace

static_assert(kTextPictureBudgetBytes == gw::store::kShowPictureBudgetBytes);

TextPictureReport MakeMissingTextPictures(std::span<const DS_SlideContainer* const> slides, DS_DocResManager& store,
                                          uint64_t budgetBytes) {
  TextPictureReport report;
  uint64_t budget = budgetBytes;
  for (size_t s = 0; s < slides.size(); ++s) {
    const DS_SlideContainer* slide = slides[s];
    if (slide == nullptr) continue;
    for (size_t o = 0; o < slide->objectDescriptions.size(); ++o) {
      // The cast accepts the static text and its subclasses, such as scrolling text and text
      // links.
      auto* text = dynamic_cast<DS_StaticTextConstructor*>(slide->objectDescriptions[o].get());
      if (text == nullptr || text->text.Value().empty()) continue;
      if (store.HasEmbeddedImage(text->imageGuid)) {
        ++report.kept;
        continue;
      }
      auto note = [&](const std::string& what) {
        report.messages.push_back("slide " + std::to_string(s + 1) + " (\"" + ToUtf8(slide->name.Value()) +
                                  "\"), object " + std::to_string(o + 1) + " (" + ToUtf8(text->ClassName()) +
                                  "): " + what);
      };
      auto refuse = [&](const std::string& why) {
        ++report.refused;
        note("no text picture: " + why);
      };
      uint32_t width = text->width.Value(), height = text->height.Value();
      if (const auto* scrolling = dynamic_cast<const DS_ScrollingTextConstructor*>(text)) {
        width = TileSide(scrolling->tileWidth, width);
        height = TileSide(scrolling->tileHeight, height);
      }
      // The cost is computed in 64 bits; 1920 x 1080 costs 8,294,400 bytes of the budget.
      const uint64_t bytes = uint64_t{width} * height * 4;
      // Sides beyond kMaxSide skip this test and go on to RenderTextPicture.
      if (width <= kMaxSide && height <= kMaxSide && bytes > budget) {
        // The limit is shown in whole MiB, rounded down.
        refuse("the text pictures of the show would take more than " + std::to_string(budgetBytes >> 20) +
               " MiB");
        continue;
      }
      const TextFont font{text->font.face, text->font.height, text->font.weight, text->font.extra};
      TextPictureResult picture = RenderTextPicture(text->text.Value(), font, width, height);
      if (!picture.ok) {
        refuse(picture.error);
        continue;
      }
      image::EncodeResult png = image::EncodePng(picture.picture, image::PixelFormat::kRGBA8);
      if (!png) {
        refuse("the picture could not be encoded: " + png.error.message);
        continue;
      }
      // Missing glyphs only add a note, and the picture is still embedded.
      if (picture.missingGlyphs != 0)
        note(std::to_string(picture.missingGlyphs) + " characters have no glyph in the installed faces");
      // The budget is charged only for a picture that was made, so refused texts cost nothing.
      budget -= bytes;
      store.AddEmbeddedImage(text->imageGuid, text->imageName, text->imageFlag,
                             gw::DataBlob{u"text.png", std::move(png.bytes)});
      ++report.made;
    }
  }
  return report;
}

void MakeMissingTextPictures(std::span<const DS_SlideContainer* const> slides, DS_DocResManager& store,
                             std::FILE* log) {
  const TextPictureReport report = MakeMissingTextPictures(slides, store);
  // Called once, after every picture has been made.
  ReleaseTextStack();
  for (const std::string& message : report.messages) std::fprintf(log, "warning: %s\n", message.c_str());
}

}  // namespace gw::textpicture
