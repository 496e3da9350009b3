#pragma once
// The picture of a text, made when a show is compiled: the text laid out with Pango
// (HarfBuzz shaping, fontconfig font choice and fallback, bidirectional text), antialiased,
// on a transparent picture of the text object's size.
//
// The picture is white ink with straight (not premultiplied) alpha, the alpha being the
// glyph coverage, and every pixel, transparent ones included, white: that is what the text
// effect's "blend alpha" expects, and linear filtering never pulls a dark colour in from
// transparent texels. The object's sprite colour tints it during playback.
//
// The font record of the text kinds: `height` is the font size in pixels (its magnitude; 0
// is the default 32), `weight` 100 (thin) to 1000 (black), 400 regular, 700 bold (0 is
// regular), `style` (the record's third value) holds bit 0 italic and bits 1-2 the
// alignment of the lines (0 centred, 1 start, 2 end: start is the left for left-to-right
// text and the right for right-to-left text), `face` a family name that is only looked up
// through fontconfig (never opened as a file); a family the machine lacks falls back to a
// similar one. Lines break at the picture's width; the block of lines is centred
// vertically, or starts at the top when it is taller than the picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image/decode.h"
#include "platform/image/image.h"

namespace gw::textpicture {

// Limits for text that comes with a downloaded show.
inline constexpr size_t kMaxTextBytes = 64 * 1024;  // the text in UTF-8
inline constexpr uint32_t kMaxSide = image::kMaxPictureSide;  // width and height: what decodes
inline constexpr int kDefaultFontPixels = 32;       // for a font height of 0
inline constexpr int kMaxFontPixels = 1024;         // larger heights are clamped
inline constexpr size_t kMaxFaceUnits = 256;        // longer family names are cut

struct TextFont {
  std::u16string face = u"Arial";
  int height = 32;
  int weight = 700;
  int style = 0;
};

struct TextPictureResult {
  image::MipLevel picture;  // RGBA8, width x height, top row first, when ok
  // Characters that no installed face has a glyph for (drawn as boxes with their number).
  size_t missingGlyphs = 0;
  std::string error;
  bool ok = false;
};

// The picture of `text` at width x height pixels. Refused (ok false, with the reason): a
// side of 0 or above kMaxSide, a text longer than kMaxTextBytes in UTF-8, a failure of the
// text stack. An empty text gives a fully transparent picture.
TextPictureResult RenderTextPicture(std::u16string_view text, const TextFont& font, uint32_t width,
                                    uint32_t height);

// Lets go of the text stack's caches (fonts, faces, fontconfig's configuration), as a
// process that is done drawing text does before it ends, so that leak checkers see what
// is really lost. Drawing again afterwards starts the stack again.
void ReleaseTextStack();

// The font size in pixels that a font height stands for (after clamping).
int FontPixels(int height);

}  // namespace gw::textpicture
