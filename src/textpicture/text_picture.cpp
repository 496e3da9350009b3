/*
 * Turns a UTF-16 text into a white RGBA picture whose alpha is the glyph coverage.
 * RenderTextPicture rejects bad sizes and over-long text, strips characters Pango cannot take, and
 * lays the text out with Pango on a one-byte-per-pixel Cairo surface. It then counts glyphs no
 * face could supply and copies the coverage into the alpha channel. The deleter structs let
 * unique_ptr free each Cairo and Pango object on every return path. ReleaseTextStack drops the
 * default font map and shuts fontconfig down.
 */
#include "textpicture/text_picture.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/ds_string.h"

namespace gw::textpicture {
namespace {

// Owners of the C objects of the text stack.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct OptionsFree {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
struct ObjectFree {
  void operator()(void* o) const { g_object_unref(o); }
};
struct DescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// The text as Pango takes it: UTF-8 without NUL and without control characters other than
// tab and line breaks (which Pango would draw as boxes or refuse).
std::string CleanText(std::u16string_view text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text) {
    // C0 controls other than tab, LF and CR are dropped rather than replaced, so the text gets
    // shorter and no box is drawn for them.
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    if (c == 0x7F) continue;
    kept.push_back(c);
  }
  return ToUtf8(kept);
}

// A family name for fontconfig: printable characters only, at most kMaxFaceUnits of them;
// an empty name asks for the default sans-serif face.
std::string CleanFace(std::u16string_view face) {
  std::u16string kept;
  for (char16_t c : face) {
    // The cap counts kept UTF-16 units only, so skipped control characters do not use up the
    // kMaxFaceUnits allowance.
    if (kept.size() >= kMaxFaceUnits) break;
    if (c < 0x20 || c == 0x7F) continue;
    kept.push_back(c);
  }
  std::string utf8 = ToUtf8(kept);
  // A name made only of spaces and commas, or an empty one, has no family in it; for example " , "
  // becomes "sans-serif".
  if (utf8.find_first_not_of(" ,") == std::string::npos) return "sans-serif";
  return utf8;
}

PangoWeight Weight(int weight) {
  if (weight <= 0) return PANGO_WEIGHT_NORMAL;
  // Pango weights are plain numbers, so 50 becomes 100 and 1500 becomes 1000; 0 and negative
  // values mean regular.
  return static_cast<PangoWeight>(std::clamp(weight, 100, 1000));
}

PangoAlignment Alignment(int style) {
  // Bits 1-2 pick the alignment: style 4 gives (4>>1)&3 = 2, which is right; style 6 gives 3,
  // which falls to centred like 0.
  switch ((static_cast<unsigned>(style) >> 1) & 3u) {
    case 1:
      return PANGO_ALIGN_LEFT;  // the start: Pango turns it round for right-to-left lines
    case 2:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_CENTER;
  }
}

}  // namespace

void ReleaseTextStack() {
  pango_cairo_font_map_set_default(nullptr);
  FcFini();
}

int FontPixels(int height) {
  // Negative heights use their magnitude: -40 gives 40, 0 gives 32 and 5000 is clamped to 1024.
  if (height == 0) return kDefaultFontPixels;
  const long magnitude = std::labs(static_cast<long>(height));
  return static_cast<int>(std::min<long>(magnitude, kMaxFontPixels));
}

TextPictureResult RenderTextPicture(std::u16string_view text, const TextFont& font, uint32_t width,
                                    uint32_t height) {
  TextPictureResult result;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    result.error = "the picture size " + std::to_string(width) + " x " + std::to_string(height) +
                   " is not within 1 to " + std::to_string(kMaxSide) + " pixels a side";
    return result;
  }
  // Cheap bound first: a UTF-16 unit is at least one UTF-8 byte.
  const std::string utf8 = text.size() > kMaxTextBytes ? std::string() : CleanText(text);
  if (text.size() > kMaxTextBytes || utf8.size() > kMaxTextBytes) {
    result.error = "the text is longer than " + std::to_string(kMaxTextBytes) + " bytes";
    return result;
  }

  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    result.error = "no room for a text picture of " + std::to_string(width) + " x " + std::to_string(height);
    return result;
  }
  std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));

  // Empty text skips the layout, so the surface keeps its zero coverage and the picture comes out
  // fully transparent.
  if (!utf8.empty()) {
    std::unique_ptr<PangoContext, ObjectFree> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // Greyscale antialiasing without hinting: the picture is scaled on the screen, so
    // outlines kept true to the face look better than outlines snapped to this grid.
    std::unique_ptr<cairo_font_options_t, OptionsFree> options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    // This copies the Cairo context's transform and target settings into the Pango context before
    // any layout is made from it.
    pango_cairo_update_context(cr.get(), context.get());

    std::unique_ptr<PangoFontDescription, DescriptionFree> description(pango_font_description_new());
    const std::string face = CleanFace(font.face);
    pango_font_description_set_family(description.get(), face.c_str());
    pango_font_description_set_absolute_size(description.get(), double(FontPixels(font.height)) * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), Weight(font.weight));
    pango_font_description_set_style(description.get(), (font.style & 1) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    std::unique_ptr<PangoLayout, ObjectFree> layout(pango_layout_new(context.get()));
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_width(layout.get(), static_cast<int>(width) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout.get(), Alignment(font.style));
    pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));

    PangoLayoutIter* runs = pango_layout_get_iter(layout.get());
    // The iterator steps over every run of every line and yields a null run at each line end,
    // which has no glyphs to count.
    do {
      const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(runs);
      if (run == nullptr) continue;
      for (int i = 0; i < run->glyphs->num_glyphs; ++i)
        if ((run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) ++result.missingGlyphs;
    } while (pango_layout_iter_next_run(runs));
    pango_layout_iter_free(runs);

    int layoutWidth = 0, layoutHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &layoutWidth, &layoutHeight);
    // Centres the block of lines. With a height of 100 and a layout of 40, top is 30. A layout
    // taller than the picture gives a negative offset, clamped to 0, so the text starts at the top
    // and is cut at the bottom.
    const int top = std::max(0, (static_cast<int>(height) - layoutHeight) / 2);
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
    cairo_move_to(cr.get(), 0, top);
    pango_cairo_show_layout(cr.get(), layout.get());
  }
  cairo_surface_flush(surface.get());
  // Cairo errors stick to the context, so this one check catches any failed drawing step above.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    result.error = std::string("the text could not be drawn: ") + cairo_status_to_string(cairo_status(cr.get()));
    return result;
  }

  const unsigned char* coverage = cairo_image_surface_get_data(surface.get());
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
  image::MipLevel& picture = result.picture;
  picture.width = width;
  picture.height = height;
  // Every byte starts at 0xFF, so RGB stays white under transparent texels and only alpha is then
  // overwritten.
  picture.pixels.assign(size_t{width} * height * 4, 0xFF);
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are read through the stride, not the width, because the A8 surface pads each row.
    const unsigned char* row = coverage + y * stride;
    uint8_t* out = picture.pixels.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) out[x * 4 + 3] = row[x];
  }
  result.ok = true;
  return result;
}

}  // namespace gw::textpicture
