#pragma once
// Reading a file named by a show (the external-file form of a resource link, the stored path
// of an audio file). A show is outside input, so the path is handled warily: only a regular
// file is read, never a device, FIFO or socket, never a name that is itself a symbolic link,
// and nothing under /proc, /sys or /dev (checked on the fully resolved path, which is then
// opened without following links). The size is checked while reading: no more than the limit
// is ever read, whatever size the file system reports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace gw::store {

inline constexpr size_t kMaxExternalFileBytes = size_t{64} << 20;

// The whole file in `out`, or false with kE_MediaNotFound and the reason in `error`.
bool ReadExternalFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, Error* error);

// Whether `path` passes the checks on the name (a regular file that is not a link, outside
// /proc, /sys and /dev); reading it may still fail.
bool IsExternalFileCandidate(const std::string& path);

// The file's modification time in seconds since 1970, or 0 when it cannot be read.
int64_t FileModificationTime(const std::string& path);

}  // namespace gw::store
