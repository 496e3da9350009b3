/*
 * Expands classes/class_list.inc twice: first to declare each class's registration function, then
 * to call them all.
 */
#include "classes/register_all_classes.h"

#include "doc/register_classes.h"

#define GW_DOC_CLASS GW_DECLARE_CLASS_REGISTRATION
#include "classes/class_list.inc"
#undef GW_DOC_CLASS

namespace gw {

void RegisterAllClasses() {
  // A function-local static is initialised once, even with concurrent callers, so the list of
  // calls runs a single time.
  static const bool registered = [] {
#define GW_DOC_CLASS(CLASS) GwRegisterClass_##CLASS();
#include "classes/class_list.inc"
#undef GW_DOC_CLASS
    return true;
  }();
  (void)registered;
}

}  // namespace gw
