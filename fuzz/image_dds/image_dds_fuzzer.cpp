// Feeds arbitrary bytes to the DDS reader (no format sniffing in front, so every mutation
// reaches it) and builds the mip chain of whatever decodes.
#include <cstddef>
#include <cstdint>

#include "../image_decoder_check.h"

using namespace gw::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input's parity picks whether the file's own mip levels are kept.
  const bool keepMips = (size & 1) != 0;
  auto decode = [keepMips](std::span<const uint8_t> b, Image& image, std::string& why) {
    return detail::DecodeDds(b, keepMips, image, why);
  };
  return fuzz::CheckDecoder(std::span<const uint8_t>(data, size), decode);
}
