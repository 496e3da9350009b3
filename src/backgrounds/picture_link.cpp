/*
 * Stores the new key, then notifies the controls, passing the source along.
 */
#include "backgrounds/picture_link.h"

namespace gw {

void PictureLink::Set(const PictureLinkKey& key, MediaControl* source) {
  key_ = key;
  Notify(source);
}

}  // namespace gw
