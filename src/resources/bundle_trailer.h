#pragma once
// A show appended to the saver executable by `glimwright-tool bundle`:
//
//   [executable][show bytes][trailer, 32 bytes]
//
//   trailer: uint64 show length | uint32 format version (1) | uint32 CRC-32 of the show |
//            uint32 reserved (0) | uint32 trailer size (32) | "GWSHOW\r\n" (8 bytes)
//
// All numbers little-endian. The magic comes last, so a reader looks at the final 32 bytes
// of the file. Every field is checked before the show is read: the version must be 1, the
// reserved field 0, the length at least 1, at most kMaxBundledShowBytes and fit in the file
// before the trailer, and the checksum must match. The executable itself is left as the linker made it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace gw::res {

inline constexpr size_t kBundleTrailerSize = 32;
inline constexpr uint32_t kBundleVersion = 1;
inline constexpr char kBundleMagic[8] = {'G', 'W', 'S', 'H', 'O', 'W', '\r', '\n'};
// Far more than any show needs, and a cap on what a damaged trailer can make us allocate.
inline constexpr uint64_t kMaxBundledShowBytes = uint64_t{1} << 30;

// The trailer for a show of these bytes.
std::vector<uint8_t> MakeBundleTrailer(std::span<const uint8_t> show);

enum class BundleStatus : uint8_t {
  kNone,     // the file has no trailer (a plain executable)
  kFound,    // `show` holds the appended show
  kDamaged,  // a trailer is there but does not hold (error names why)
};

// Looks for an appended show at the end of the file `path` (which must be a regular file;
// /proc/self/exe names the running executable). kNone also for a file that cannot be read.
BundleStatus ReadAppendedShow(const std::string& path, std::vector<uint8_t>* show, Error* error);

}  // namespace gw::res
