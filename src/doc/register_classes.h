#pragma once
// Registration of document classes. Static libraries drop object files nobody references,
// so registration is explicit: RegisterAllClasses() walks class_list.inc and calls each
// class's reader function, which the class's .cpp defines with GW_DEFINE_CLASS_READER.
#include "doc/background_registry.h"
#include "doc/object_registry.h"
#include "doc/slide_registry.h"

// In the class's .cpp: the one static reader of CLASS for REGISTRY.
#define GW_DEFINE_CLASS_READER(REGISTRY, CLASS)                    \
  const REGISTRY::Reader& GwClassReader_##CLASS() {                \
    static const REGISTRY::ReaderFor<CLASS> reader;                \
    return reader;                                                 \
  }

// The two expansions of a class_list.inc line that RegisterAllClasses uses.
#define GW_DECLARE_CLASS_READER(NAME, REGISTRY, CLASS) \
  const REGISTRY::Reader& GwClassReader_##CLASS();
#define GW_REGISTER_CLASS(NAME, REGISTRY, CLASS) \
  gw::Register(REGISTRY::Instance(), NAME, &GwClassReader_##CLASS());

namespace gw {

// Fills the three registries with every class of class_list.inc; runs once, later calls
// do nothing. Call it at start-up before reading a show (tools and the saver alike).
void RegisterAllClasses();

}  // namespace gw
