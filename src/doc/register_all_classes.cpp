#include "doc/register_classes.h"

#define GW_DOC_CLASS(NAME, REGISTRY, CLASS) const REGISTRY::Reader& GwClassReader_##CLASS();
#include "doc/class_list.inc"
#undef GW_DOC_CLASS

namespace gw {

void RegisterAllClasses() {
  static const bool registered = [] {
#define GW_DOC_CLASS(NAME, REGISTRY, CLASS) \
  Register(REGISTRY::Instance(), NAME, &GwClassReader_##CLASS());
#include "doc/class_list.inc"
#undef GW_DOC_CLASS
    return true;
  }();
  (void)registered;
}

}  // namespace gw
