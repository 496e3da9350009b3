/*
 * Turns 0xAARRGGBB texels into RGBA8 PNG bytes, device textures, or embedded pictures in a
 * DS_DocResManager. The vector form of PngOf checks the texel count and forwards to the function
 * form, which reorders the bytes and encodes. Every TestStore add encodes through PngOf and
 * registers the bytes through AddPng. AddPng gives each picture a fresh file name from count_, so
 * pictures added to one store never share a name.
 */
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "doc/resource_link.h"
#include "platform/image/encode.h"

namespace gw::test {

std::vector<uint8_t> PngOf(uint32_t width, uint32_t height, const TexelFunction& argb) {
  image::MipLevel level{width, height, {}};
  level.pixels.reserve(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t c = argb(x, y);
      // Reorders each texel from ARGB to RGBA bytes: 0x80FF2010 becomes FF 20 10 80.
      const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
      level.pixels.insert(level.pixels.end(), rgba, rgba + 4);
    }
  return image::EncodePng(level, image::PixelFormat::kRGBA8).bytes;
}

std::vector<uint8_t> PngOf(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  EXPECT_EQ(argb.size(), size_t{width} * height) << "texel count of a " << width << " × " << height << " picture";
  // A wrong count fails the test and answers no bytes, so the lambda below never indexes past the
  // vector.
  if (argb.size() != size_t{width} * height) return {};
  // Row-major, top row first: texel (x, y) is argb[y * width + x].
  return PngOf(width, height, [&](uint32_t x, uint32_t y) { return argb[size_t{y} * width + x]; });
}

gfx::TexturePtr MakeTexture(gfx::Device& device, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  gfx::TextureLevelData level{argb.data(), 0};
  gw::Error error;
  gfx::TexturePtr texture = device.CreateTexture({width, height}, {&level, 1}, false, &error);
  // A missing texture is a non-fatal failure; the null pointer still goes back to the caller, who
  // must check it.
  EXPECT_TRUE(texture) << error.message;
  return texture;
}

ResourceKey TestStore::AddPng(std::vector<uint8_t> png) {
  // Each picture under its own file name: picturea.png, pictureb.png, … picturez1.png.
  const int n = count_++;
  // Example: n = 0 gives picturea, n = 25 picturez, n = 26 picturea1, n = 53 pictureb2; the suffix
  // n / 26 keeps names apart once the letters repeat.
  std::u16string name = u"C:\\test\\picture" + std::u16string(1, char16_t(u'a' + n % 26));
  if (n >= 26)
    for (char c : std::to_string(n / 26)) name += char16_t(c);
  ResourceLink link;
  link.path = name + u".png";
  link.payload = std::move(png);
  // The PNG travels as the link's payload; callers only see the key the store makes for it.
  return store.ImageLinkFromLink(link).Key();
}

ResourceKey TestStore::Add(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  return AddPng(PngOf(width, height, argb));
}
ResourceKey TestStore::Add(uint32_t width, uint32_t height, const TexelFunction& argb) {
  return AddPng(PngOf(width, height, argb));
}
ResourceKey TestStore::AddSolid(uint32_t width, uint32_t height, uint32_t argb) {
  // A solid picture is width × height copies of one texel, going through the same count check and
  // encoding as any other.
  return Add(width, height, std::vector<uint32_t>(size_t{width} * height, argb));
}

}  // namespace gw::test
