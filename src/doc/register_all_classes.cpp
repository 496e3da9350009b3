/*
 * Expands the class list at file scope, then again inside a static initializer, so repeated calls
 * register each class only once.
 */
#include "doc/register_classes.h"

#define GW_DOC_CLASS GW_DECLARE_CLASS_READER
#include "doc/class_list.inc"
#undef GW_DOC_CLASS

namespace gw {

void RegisterAllClasses() {
  static const bool registered = [] {
#define GW_DOC_CLASS GW_REGISTER_CLASS
#include "doc/class_list.inc"
#undef GW_DOC_CLASS
    return true;
  }();
  (void)registered;
}

}  // namespace gw
