#pragma once
// Textures from decoded pictures (the picture decoders' CPU images).
#include "base/error.h"
#include "platform/gfx/device.h"
#include "platform/image/image.h"

namespace gw::gfx {

// The texture format that holds an image's pixel format unchanged.
TextureFormat TextureFormatFor(gw::image::PixelFormat format);

// A managed texture of the image's size and format. `levels` 1 keeps only the top level (as
// pictures are loaded); 0 makes the full chain, uploading every level the image carries and
// generating the rest. Null with `error` filled for an empty image, levels whose sizes or
// pixel counts do not match, or a size the device cannot hold.
TexturePtr CreateTextureFromImage(Device& device, const gw::image::Image& image, uint32_t levels,
                                  gw::Error* error);

}  // namespace gw::gfx
