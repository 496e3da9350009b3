// Input: uint16 width, uint16 height (each taken modulo 300; 299 stands for one past the
// largest side), int32 font height, int32 weight, int32 style, uint8 face length, that many
// bytes of face name (UTF-8), then the text as UTF-16 code units (little-endian), lone
// surrogates and control characters included.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/ds_string.h"
#include "textpicture/text_picture.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  template <class T>
  T Take() {
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

uint32_t Side(uint16_t raw) {
  const uint32_t side = raw % 300u;
  return side == 299 ? gw::textpicture::kMaxSide + 1 : side;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gw::textpicture;
  Input in{data, size};
  const uint32_t width = Side(in.Take<uint16_t>());
  const uint32_t height = Side(in.Take<uint16_t>());
  TextFont font;
  font.height = in.Take<int32_t>();
  font.weight = in.Take<int32_t>();
  font.style = in.Take<int32_t>();
  const size_t faceBytes = std::min<size_t>(in.Take<uint8_t>(), in.size);
  font.face = gw::FromUtf8(std::string(reinterpret_cast<const char*>(in.data), faceBytes));
  in.data += faceBytes;
  in.size -= faceBytes;
  std::u16string text(in.size / 2, u'\0');
  std::memcpy(text.data(), in.data, text.size() * 2);

  const TextPictureResult r = RenderTextPicture(text, font, width, height);
  const bool sizeOk = width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
  const bool lengthOk = gw::ToUtf8(text).size() <= kMaxTextBytes;
  if (!r.ok) {
    if (r.error.empty() || (sizeOk && lengthOk) || !r.picture.pixels.empty()) std::abort();
    return 0;
  }
  if (!sizeOk || r.picture.width != width || r.picture.height != height ||
      r.picture.pixels.size() != size_t{width} * height * 4)
    std::abort();
  for (size_t i = 0; i < r.picture.pixels.size(); i += 4)
    if (r.picture.pixels[i] != 255 || r.picture.pixels[i + 1] != 255 || r.picture.pixels[i + 2] != 255) std::abort();
  const int pixels = FontPixels(font.height);
  if (pixels < 1 || pixels > kMaxFontPixels) std::abort();
  return 0;
}
