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
bool ReadInputFile(const std::string& path, size_t limit, std::string* out, std::string* error);

// Writes `bytes` to a new temporary file beside `path` created with `mode` less the umask,
// syncs it and renames it over `path`. Only a regular file is replaced: a symbolic link,
// FIFO, device, socket or folder at `path` is an error naming it. On failure nothing at
// `path` has changed, the temporary file is gone and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode,
                         std::string* error);

}  // namespace gw::tool
