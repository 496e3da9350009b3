#pragma once
// The one place where the tool names the show's root class: every command makes its root
// here, so the rest of the tool works on any DS_IOF_Item.
#include <memory>
#include <vector>

class DS_IOF_Item;
class DS_SlideContainer;

namespace gw::tool {

// A fresh root object with its class's defaults.
std::unique_ptr<DS_IOF_Item> MakeRoot();

// The slides of a root made by MakeRoot, in show order (none for any other object).
std::vector<const DS_SlideContainer*> RootSlides(const DS_IOF_Item& root);

}  // namespace gw::tool
