/*
 * Converts text between UTF-16 ds_string and UTF-8. ToUtf8 joins surrogate pairs and hands each
 * code point to AppendUtf8. FromUtf8 decodes each byte sequence and splits code points above
 * U+FFFF back into pairs.
 */
#include "base/ds_string.h"

#include "base/utf8.h"

namespace gw {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// The byte count follows the code point's range. For example, U+20AC lies below 0x10000 and gives
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      char32_t low = text[++i];
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

ds_string FromUtf8(std::string_view text) {
  // The smallest code point each sequence length may carry. For example, C0 80 decodes to 0, which
  // is below 0x80, so it is refused as overlong.
  static constexpr char32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
  ds_string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t cp = lead;
    bool ok = true;
    if (lead >= 0x80) {
      if ((lead >> 5) == 0x6) { extra = 1; cp = lead & 0x1F; }
      else if ((lead >> 4) == 0xE) { extra = 2; cp = lead & 0x0F; }
      else if ((lead >> 3) == 0x1E) { extra = 3; cp = lead & 0x07; }
      else ok = false;
    }
    // The sequence is cut off by the end of the text.
    if (ok && extra > text.size() - i - 1) ok = false;
    for (size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // Only the lead byte is consumed, so the bytes after it are examined again as leads. Each
    // stray continuation byte gives its own U+FFFD.
    if (!ok) {
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += extra + 1;
  }
  return out;
}

}  // namespace gw
