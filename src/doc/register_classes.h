#pragma once
// Registration of document classes. Static libraries drop object files nobody references,
// so registration is explicit: the class list (classes/class_list.inc) names each class,
// and RegisterAllClasses (classes/register_all_classes.h) calls the registration function
// that the class's own .cpp defines with GW_DEFINE_CLASS_READER.
#include <string_view>

#include "doc/background_registry.h"
#include "doc/object_registry.h"
#include "doc/slide_registry.h"

// In the class's .cpp: the one static reader of CLASS and GwRegisterClass_CLASS(), which
// enters it in REGISTRY under CLASS::kClassName (see GW_DOC_CLASS_NAME). The name check
// fails the build when the class does not declare its own name, for instance when it would
// inherit its base's.
#define GW_DEFINE_CLASS_READER(REGISTRY, CLASS)                                                 \
  static_assert(CLASS::kClassName == std::u16string_view(u"" #CLASS),                          \
                "declare GW_DOC_CLASS_NAME(" #CLASS ") in class " #CLASS);                      \
  void GwRegisterClass_##CLASS() {                                                              \
    static const REGISTRY::ReaderFor<CLASS> reader;                                             \
    gw::Register(REGISTRY::Instance(), CLASS::kClassName, &reader);                             \
  }

// Declares the registration function of CLASS where it is called (the class list, or a
// test or fuzz target that registers a class of its own).
#define GW_DECLARE_CLASS_REGISTRATION(CLASS) void GwRegisterClass_##CLASS();
