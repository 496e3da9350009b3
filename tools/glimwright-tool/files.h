#pragma once
// Reading input files (outside input: only regular files, below a size limit) and writing
// output files so that a failed run never leaves a half-written file behind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gw::tool {

// The whole of the regular file `path`, or false with a message in `error`.
bool ReadInputFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* error);

// Writes `bytes` to a temporary file beside `path`, syncs it, gives it `mode` and renames it
// over `path`. On failure nothing at `path` has changed and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode,
                         std::string* error);

}  // namespace gw::tool
