/*
 * Turns picture bytes into a texture plus the picture's size and aspect. The bytes are decoded,
 * optionally against a shared byte budget that caps the pixel count before decoding and is reduced
 * afterwards, and the result is uploaded with one mip level or a full chain. Any failure returns a
 * TextureInfo without texture and, when `error` is given, the reason in it.
 */
#include "doc/store/texture_loading.h"

#include <algorithm>

#include "platform/gfx/texture_from_image.h"
#include "platform/image/decode.h"
#include "resources/executable_resources.h"
#include "resources/resource_modules.h"

namespace gw::store {

TextureInfo CreateTextureFromBytes(gfx::Device& device, std::span<const uint8_t> bytes, bool fullMips,
                                   Error* error, uint64_t* budgetBytes) {
  TextureInfo info;
  if (bytes.empty()) {
    if (error) *error = {kE_MediaNotFound, "no picture bytes"};
    return info;
  }
  image::DecodeOptions options;
  options.mips = fullMips ? image::MipMode::kFullChain : image::MipMode::kOneLevel;
  // Bytes counted per pixel of the picture itself: 4, and a third more for a mip chain.
  const uint64_t perPixel = fullMips ? 6 : 4;
  if (budgetBytes) {
    // A remainder under one pixel's cost cannot hold even one pixel, so decoding is not tried.
    if (*budgetBytes < perPixel) {
      if (error) *error = {kE_MediaNotFound, "the show's pictures have used up their budget"};
      return info;
    }
    // Example: with 1 GiB left and a full chain, maxPixels is 1073741824 / 6 = 178956970, room for
    // about 86 pictures of 1920 × 1080.
    options.maxPixels = *budgetBytes / perPixel;
  }
  image::DecodeResult decoded = image::DecodePicture(bytes, options);
  if (!decoded) {
    if (error) *error = decoded.error;
    return info;
  }
  if (budgetBytes) {
    // The product is widened to 64 bits first, and the std::min below keeps the unsigned budget at
    // 0 instead of wrapping around when a picture costs more than is left.
    const uint64_t used = uint64_t{decoded.image.width()} * decoded.image.height() * perPixel;
    *budgetBytes -= std::min(used, *budgetBytes);
  }
  info.texture = gfx::CreateTextureFromImage(device, decoded.image, fullMips ? 0 : 1, error);
  if (!info.texture) return info;
  info.width = decoded.image.width();
  info.height = decoded.image.height();
  info.aspect = static_cast<float>(info.height) / static_cast<float>(info.width);
  return info;
}

TextureInfo CreateStartupTexture(gfx::Device& device, const res::ResourceModules& modules, Error* error) {
  // No budget is passed, so the start-up picture is counted against no show's pictures.
  return CreateTextureFromBytes(device, modules.Find(nullptr, res::ResourceType::kDds, res::kStartupPictureId),
                                false, error);
}

}  // namespace gw::store
