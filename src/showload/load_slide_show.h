#pragma once
// Reading a whole show for playing: a fresh slideshow comes back only when everything was
// read, so a show that cannot be read is never half-played.
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"

class DS_SlideShow_Light;
class DS_DocResManager;

namespace gw {
namespace gfx {
class Device;
}

// Reads `bytes` (header, slideshow, resource table). On success `*show` and `*store` hold
// the new show and store (made current); on failure the media error naming the byte
// offset and the class being read, and both are left as they were.
Error LoadSlideShow(std::span<const uint8_t> bytes, gfx::Device* device,
                    std::unique_ptr<DS_SlideShow_Light>* show, std::unique_ptr<DS_DocResManager>* store);

}  // namespace gw
