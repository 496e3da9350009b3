#pragma once
// The textures of one resource key: one per stored link, in link order (several for an
// image sequence), with a duration in seconds per frame. The store owns sets and hands them
// out as counted references (std::shared_ptr).
#include <cstdint>
#include <vector>

#include "platform/gfx/resources.h"

struct TextureSet {
  // Entries may be null: a link whose picture could not be made into a texture.
  std::vector<gw::gfx::TexturePtr> textures;
  // Seconds per frame; filled for sequences (more than one frame) and by image links made
  // from a path with a frame duration. May be shorter than `textures` in damaged data.
  std::vector<float> frameDurations;
  // Size and aspect (height ÷ width) of the last texture created.
  uint32_t width = 0;
  uint32_t height = 0;
  float aspect = 1.0f;

  bool empty() const { return textures.empty(); }
  // The texture of frame `i`, or null when there is none.
  gw::gfx::TexturePtr Frame(size_t i) const { return i < textures.size() ? textures[i] : nullptr; }
};
