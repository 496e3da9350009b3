/*
 * Defines the out-of-line destructor and a default Write that passes this object to
 * gw::WriteObject with no field name.
 */
#include "doc/ds_iof_item.h"

#include "doc/object_io.h"

DS_IOF_Item::~DS_IOF_Item() = default;

void DS_IOF_Item::Write(gw::Archive& ar) { gw::WriteObject(ar, nullptr, this); }
