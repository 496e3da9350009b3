/*
 * Converts a Guid to and from its 38-character braced registry text. Writing emits data1, data2
 * and data3 as 8, 4 and 4 hex digits, then data4 as 2 bytes and 6 bytes. Parsing checks the length
 * and fixed punctuation, then reads the same fields back from fixed positions.
 */
#include "doc/guid.h"

namespace gw {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void PutHex(ds_string& out, uint64_t value, int digits) {
  // Emits the most significant digit first, zero-padded, so data1 0x1234 becomes "00001234".
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(value >> (4 * i)) & 0xF]);
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Reads `digits` hex digits at `pos`; false if any is not a hex digit.
bool GetHex(std::u16string_view text, size_t pos, int digits, uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    // No bounds check is needed here: GuidFromString has already required exactly 38 characters.
    int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<uint64_t>(v);
  }
  return true;
}

}  // namespace

ds_string GuidToString(const Guid& g) {
  ds_string out;
  out.reserve(38);
  out.push_back(u'{');
  PutHex(out, g.data1, 8);
  out.push_back(u'-');
  PutHex(out, g.data2, 4);
  out.push_back(u'-');
  PutHex(out, g.data3, 4);
  out.push_back(u'-');
  for (int i = 0; i < 2; ++i) PutHex(out, g.data4[i], 2);
  out.push_back(u'-');
  for (int i = 2; i < 8; ++i) PutHex(out, g.data4[i], 2);
  out.push_back(u'}');
  return out;
}

bool GuidFromString(std::u16string_view t, Guid& out) {
  // Zeroing `out` first means every early return leaves the zero GUID behind.
  out = Guid{};
  if (t.size() != 38 || t[0] != u'{' || t[37] != u'}' || t[9] != u'-' || t[14] != u'-' ||
      t[19] != u'-' || t[24] != u'-')
    return false;
  Guid g;
  uint64_t v = 0;
  if (!GetHex(t, 1, 8, v)) return false;
  g.data1 = static_cast<uint32_t>(v);
  if (!GetHex(t, 10, 4, v)) return false;
  g.data2 = static_cast<uint16_t>(v);
  if (!GetHex(t, 15, 4, v)) return false;
  g.data3 = static_cast<uint16_t>(v);
  // These are the starts of data4's eight bytes; the dash at 24 separates byte 1 from byte 2.
  const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!GetHex(t, bytePos[i], 2, v)) return false;
    g.data4[i] = static_cast<uint8_t>(v);
  }
  // `out` receives the parsed value only once every digit has parsed.
  out = g;
  return true;
}

}  // namespace gw
