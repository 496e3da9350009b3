#pragma once
// The whole project stream: the header string, the root object and the resource table,
// the last two read at fixed places (their class names are read, not looked up). This is
// the load boundary: bad input comes back as a gw::Error, never as a crash or a throw.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/error.h"

class DS_IOF_Item;

namespace gw {

// Reads `size` bytes at `data` into `root` and `resources`. kS_OK, or kE_MediaNotFound
// with a message naming the byte offset when the data is empty or malformed, or when it
// names a class no registry knows: the stream has no object lengths, so everything behind
// such a name would be misread. Bytes after the resource table are ignored.
Error ReadProject(const void* data, size_t size, DS_IOF_Item& root, DS_IOF_Item& resources);

// The stream of a project: header, root, resource table (newest versions).
std::vector<uint8_t> WriteProject(DS_IOF_Item& root, DS_IOF_Item& resources);

}  // namespace gw
