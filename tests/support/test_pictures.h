#pragma once
// Pictures for tests: texels as 0xAARRGGBB, top row first, encoded as PNG files, made into
// textures, or added to a resource store as the show's embedded pictures.
#include <cstdint>
#include <functional>
#include <vector>

#include "doc/store/resource_key.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/device.h"

namespace gw::test {

using TexelFunction = std::function<uint32_t(uint32_t x, uint32_t y)>;

std::vector<uint8_t> PngOf(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);
std::vector<uint8_t> PngOf(uint32_t width, uint32_t height, const TexelFunction& argb);

// A texture made directly on the device (null, with a test failure, when it cannot be made).
gfx::TexturePtr MakeTexture(gfx::Device& device, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

// A resource store on a device with pictures added as embedded PNG files. It is not made
// current: a CurrentScope does that.
class TestStore {
 public:
  explicit TestStore(gfx::Device& device) : store(&device) {}
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;

  // A picture of width × height texels; answers its key.
  ResourceKey Add(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);
  ResourceKey Add(uint32_t width, uint32_t height, const TexelFunction& argb);
  ResourceKey AddSolid(uint32_t width, uint32_t height, uint32_t argb);

  DS_DocResManager store;

 private:
  ResourceKey AddPng(std::vector<uint8_t> png);
  int count_ = 0;
};

}  // namespace gw::test
