#pragma once
// Where the background gets its picture textures: a narrow stand-in for the document
// resource store (its texture-set lookup and its device restore) until the background
// asks the store directly. The player makes its unit's source current with its store.
#include <cstdint>

#include "platform/gfx/resources.h"
#include "slideshow/picture_link_key.h"

namespace gw {

struct PictureTexture {
  gfx::TexturePtr texture;  // null: nothing to show for that key
  uint32_t width = 0;       // the source picture's size in pixels
  uint32_t height = 0;
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The texture of a picture or image-sequence key (its first frame). The same texture for
  // the same key while the device lives; an empty result when the key has no picture.
  virtual PictureTexture Picture(const PictureLinkKey& key) = 0;
  // After a device reset: bring back what the source keeps on the device.
  virtual void RestoreDeviceObjects() {}
};

// Null when no source is current.
PictureSource* CurrentPictureSource();
void SetCurrentPictureSource(PictureSource* source);

}  // namespace gw
