#pragma once
// The background's picture link: a parameter holding the key of a picture (a file path and
// its time stamp, or a module name and a resource number), so that a control can follow
// every change of the picture. Reading stores the key silently; Set notifies.
#include "params/media_param.h"
#include "slideshow/picture_link_key.h"

class MediaControl;

namespace gw {

class Archive;

class PictureLink : public MediaParam {
 public:
  PictureLink() = default;
  PictureLink(ds_string name, int64_t number) : key_{std::move(name), number} {}

  const PictureLinkKey& Key() const { return key_; }
  // Stores the key and calls the controls (except `source`).
  void Set(const PictureLinkKey& key, MediaControl* source = nullptr);
  // Stores the key without calling anyone.
  void Load(const PictureLinkKey& key) { key_ = key; }

  // String name, then int64 number (a record in JSON); reading stores silently.
  void Serialize(Archive& ar, const char* field) { key_.Serialize(ar, field); }

 private:
  PictureLinkKey key_;
};

}  // namespace gw
