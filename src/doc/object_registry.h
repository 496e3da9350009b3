#pragma once
// The scene-object description classes that can stand in a slide's object lists.
#include "doc/class_registry.h"
#include "doc/iof_virtual_reader.h"
#include "doc/iof_virtual_reader_t.h"

class ObjectRegistry : public gw::ClassRegistry<IOF_Virtual_Reader> {
 public:
  template <class T>
  using ReaderFor = IOF_Virtual_ReaderT<T>;

  // Created on first use, so registration does not depend on start-up order.
  static ObjectRegistry& Instance();
};
