#pragma once
// Reading a show at start-up: the stream header, the root object with everything beneath it,
// then the resource table, which becomes the current resource store.
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"

class DS_IOF_Item;
class DS_DocResManager;

namespace gw {
namespace gfx {
class Device;
}
namespace res {
class ResourceModules;
}

// Reads `bytes` into `root` and a new store on `device` (null: nothing is made into device
// objects). On success `*store` holds the new store, which is made current, with the pictures
// that the show's objects name being decoded ahead of use (DS_DocResManager::StartPictureDecoding). On failure the
// media error with a message naming the byte offset comes back, and `*store` and the current
// store are left as they were.
Error LoadShow(std::span<const uint8_t> bytes, DS_IOF_Item& root, gfx::Device* device,
               std::unique_ptr<DS_DocResManager>* store, const res::ResourceModules* modules = nullptr);

// The same for the executable's own show ("DDS" 107, or a show appended by bundling); the
// media error ("Could not load required media.") when there is none.
Error LoadExecutableShow(DS_IOF_Item& root, gfx::Device* device, std::unique_ptr<DS_DocResManager>* store);

}  // namespace gw
