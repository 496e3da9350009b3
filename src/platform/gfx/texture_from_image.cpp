/*
 * Turns a decoded CPU image into a device texture. The image's pixel format maps one to one onto a
 * texture format, and the requested level count is clamped to the full chain. Each level the image
 * carries is checked against the halved top size and then passed by pointer and row pitch, without
 * a copy. The device is told to generate whichever wanted levels the image lacks.
 */
#include "platform/gfx/texture_from_image.h"

#include <algorithm>
#include <vector>

namespace gw::gfx {

TextureFormat TextureFormatFor(gw::image::PixelFormat format) {
  switch (format) {
    case gw::image::PixelFormat::kRGBA8: return TextureFormat::R8G8B8A8;
    case gw::image::PixelFormat::kL8: return TextureFormat::L8;
    case gw::image::PixelFormat::kA8: return TextureFormat::A8;
    case gw::image::PixelFormat::kV8U8: return TextureFormat::V8U8;
  }
  // Reached only for a value outside the four enumerators handled above.
  return TextureFormat::R8G8B8A8;
}

TexturePtr CreateTextureFromImage(Device& device, const gw::image::Image& image, uint32_t levels,
                                  gw::Error* error) {
  auto fail = [&](std::string message) -> TexturePtr {
    if (error) *error = {kE_MediaNotFound, std::move(message)};
    return nullptr;
  };
  if (image.empty()) return fail("the picture has no pixels");
  TextureDesc desc;
  desc.width = image.width();
  desc.height = image.height();
  desc.format = TextureFormatFor(image.format);
  desc.levels = levels;
  const uint32_t full = FullMipCount(desc.width, desc.height);
  // A `levels` of 0 asks for the full chain, and any larger request is cut down to it.
  const uint32_t wanted = levels == 0 ? full : std::min(levels, full);
  // Image levels beyond `wanted` are ignored, and fewer than `wanted` leave the rest to be
  // generated.
  const size_t given = std::min<size_t>(image.levels.size(), wanted);
  std::vector<TextureLevelData> data;
  for (size_t i = 0; i < given; ++i) {
    const gw::image::MipLevel& level = image.levels[i];
    // Level i is the top size halved i times but never below 1, so level 5 of a 100×30 image is
    // 3×1.
    const uint32_t w = std::max(1u, desc.width >> i), h = std::max(1u, desc.height >> i);
    // A level is refused when its pixel buffer is shorter than w×h pixels; a longer buffer, for
    // example one with padded rows, is accepted.
    if (level.width != w || level.height != h || level.pixels.size() < size_t{w} * h * gw::image::BytesPerPixel(image.format))
      return fail("picture level " + std::to_string(i) + " does not match its size");
    data.push_back({level.pixels.data(), static_cast<uint32_t>(level.RowPitch(image.format))});
  }
  // The flag is true only when some wanted levels had no image data, and the device reports its
  // own failures through the same `error`.
  return device.CreateTexture(desc, data, given < wanted, error);
}

}  // namespace gw::gfx
