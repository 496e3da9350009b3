#pragma once
// Capture of a target to PNG (tests and tools) and the matching reader for reference images.
#include <string>

#include "base/error.h"
#include "platform/gfx/device.h"

namespace gw::gfx {

// Encodes RGBA8 pixels (row 0 on top) as an 8-bit RGBA PNG.
bool WritePng(const std::string& path, const Pixels& pixels, gw::Error* error);
// Reads any PNG into RGBA8 (at most 16384 × 16384 pixels).
bool ReadPng(const std::string& path, Pixels* pixels, gw::Error* error);
// Reads the back buffer (target null) or a render target and writes it as PNG.
bool CapturePng(Device& device, const TexturePtr& target, const std::string& path, gw::Error* error);

}  // namespace gw::gfx
