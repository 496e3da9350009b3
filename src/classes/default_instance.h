#pragma once
// A registered class's object with its defaults, as it stands in a show: the form
// `glimwright-tool template` prints and the class-list test starts from.
#include <memory>
#include <string_view>

#include "classes/class_table.h"

class DS_IOF_Item;

namespace gw {

// A new object of the class registered as `name` in `registry`, or null when that registry
// does not know the name. A slide gets the plain picture background (DS_2D_Light): a show
// refuses a slide without one.
std::unique_ptr<DS_IOF_Item> MakeDefaultInstance(std::u16string_view name, RegistryKind registry);

}  // namespace gw
