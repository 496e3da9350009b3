#pragma once
// MSZIP-compressed X-file bodies ("tzip", "bzip"): after the 16-byte header comes a DWORD
// with the size of the uncompressed file, then blocks of
//   WORD uncompressed size (at most 32768), WORD compressed size (counting "CK"),
//   "CK", raw deflate data ending in a final deflate block,
// each block inflated with the previous 32 KiB of output as its dictionary.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gw::mesh {

// Inflates `body` (everything after the 16-byte header) into `out`; output beyond
// `maxOutput` bytes is refused. Throws XFormatError with offsets into `body`.
std::vector<uint8_t> InflateMsZip(std::span<const uint8_t> body, size_t maxOutput);

}  // namespace gw::mesh
