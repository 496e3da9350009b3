// Feeds arbitrary bytes to the TGA reader (no format sniffing in front, so every mutation
// reaches it) and builds the mip chain of whatever decodes.
#include <cstddef>
#include <cstdint>

#include "../image_decoder_check.h"

using namespace gw::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::CheckDecoder(std::span<const uint8_t>(data, size), detail::DecodeTga);
}
