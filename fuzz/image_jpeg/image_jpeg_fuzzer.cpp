// Feeds arbitrary bytes to the JPEG reader (no format sniffing in front, so every mutation
// reaches it) and builds the mip chain of whatever decodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/decoders.h"

using namespace gw::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Image image;
  std::string why;
  if (detail::DecodeJpeg(bytes, image, why)) {
    if (image.levels.empty() || image.levels[0].pixels.size() !=
        size_t{image.width()} * image.height() * BytesPerPixel(image.format))
      __builtin_trap();  // a decoder claimed success without a whole picture
    if (size_t{image.width()} * image.height() <= (1u << 16)) GenerateMips(image);
  } else if (why.empty()) {
    __builtin_trap();  // a refusal must say why
  }
  return 0;
}
