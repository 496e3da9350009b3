// The whole DecodePicture path as a show's resource store uses it: sniffing, every reader,
// and both mip modes (chosen by the input's first byte so the corpus can hold both).
#include <cstddef>
#include <cstdint>

#include "platform/image/decode.h"

using namespace gw::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  DecodeOptions options;
  // Full chains on huge pictures only cost time; the chain code is the same at any size.
  if (size > 0 && (data[size - 1] & 1)) options.mips = MipMode::kFullChain;
  const DecodeResult r = DecodePicture(bytes, options);
  if (r.ok) {
    const size_t expected = options.mips == MipMode::kFullChain
                                ? FullMipCount(r.image.width(), r.image.height())
                                : 1;
    if (r.image.MipCount() != expected) __builtin_trap();
    for (const MipLevel& l : r.image.levels)
      if (l.pixels.size() != size_t{l.width} * l.height * BytesPerPixel(r.image.format))
        __builtin_trap();
  } else if (r.error.message.empty() || !r.image.empty()) {
    __builtin_trap();
  }
  return 0;
}
