#pragma once
// The one place where the tool names the show's root class: every command makes its root
// here, so the rest of the tool works on any DS_IOF_Item.
#include <memory>

class DS_IOF_Item;

namespace gw::tool {

// A fresh root object with its class's defaults.
std::unique_ptr<DS_IOF_Item> MakeRoot();

}  // namespace gw::tool
