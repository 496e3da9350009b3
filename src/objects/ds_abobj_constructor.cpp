/*
 * Reading and writing share one path here. BaseBlock passes the stored version, or the newest one
 * when writing, to SerializeObjectFields, which reads or writes only the fields that version
 * carries.
 */
#include "objects/ds_abobj_constructor.h"

#include "doc/archive.h"
#include "doc/object_io.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "slideshow/screen_view.h"

DS_ABObj_Constructor::DS_ABObj_Constructor() = default;

DS_ABObj_Constructor::DS_ABObj_Constructor(const DS_ABObj_Constructor& other)
    : DS_IOF_Item(other), depth(other.depth), name(other.name), timeline_(other.timeline_) {}

DS_ABObj_Constructor::~DS_ABObj_Constructor() = default;

bool DS_ABObj_Constructor::CollectBounds(std::vector<gw::PictureRect>& rectangles) const {
  const gw::ScreenView* view = gw::CurrentScreenView();
  // Without a current screen view an empty PictureRect is appended; the answer is true either way.
  rectangles.push_back(view != nullptr ? view->PictureBounds() : gw::PictureRect{});
  return true;
}

void DS_ABObj_Constructor::SerializeObjectBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "object", u"DS_ABObj_Constructor", kObjectBlockVersion,
                [this, &ar](uint32_t version) { SerializeObjectFields(ar, version); });
}

void DS_ABObj_Constructor::SerializeObjectFields(gw::Archive& ar, uint32_t version) {
  ar.String("name", name);
  // Older versions skip these fields and keep the defaults: depth 100 and the default timeline.
  if (version >= 3) gw::ArchiveLoad(ar, "depth", depth);
  if (version >= 2) gw::FixedObject(ar, "timeline", timeline_);
}
