/*
 * Builds a default object of a named class by looking the name up in the registry its kind
 * selects. A slide also receives a fresh plain background.
 */
#include "classes/default_instance.h"

#include "backgrounds/ds_2d_light.h"
#include "doc/background_registry.h"
#include "doc/object_registry.h"
#include "doc/slide_registry.h"
#include "objects/ds_abobj_constructor.h"
#include "show/ds_slide_container.h"

namespace gw {

std::unique_ptr<DS_IOF_Item> MakeDefaultInstance(std::u16string_view name, RegistryKind registry) {
  switch (registry) {
    case RegistryKind::kBackground:
      if (const auto* reader = BackgroundRegistry::Instance().Find(name)) {
        return std::unique_ptr<DS_IOF_Item>(reader->CreateDefault());
      }
      break;
    case RegistryKind::kSlide:
      if (const auto* reader = SlideRegistry::Instance().Find(name)) {
        // Held as DS_SlideContainer so its background can be set, then converted to the base
        // pointer on return.
        std::unique_ptr<DS_SlideContainer> slide(reader->CreateDefault());
        slide->background = std::make_shared<DS_2D_Light>();
        return slide;
      }
      break;
    case RegistryKind::kObject:
      if (const auto* reader = ObjectRegistry::Instance().Find(name)) {
        return std::unique_ptr<DS_IOF_Item>(reader->CreateDefault());
      }
      break;
  }
  // Also reached for a name that the chosen registry does not have.
  return nullptr;
}

}  // namespace gw
