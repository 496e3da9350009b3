#pragma once
// The classes that can stand as a slide's background (DS_2D_Light and its variants).
#include "doc/class_registry.h"
#include "doc/iof_virtual_reader_ii.h"
#include "doc/iof_virtual_reader_t_ii.h"

class DS_2D_Light;

class BackgroundRegistry : public gw::ClassRegistry<IOF_Virtual_ReaderII<DS_2D_Light>> {
 public:
  template <class T>
  using ReaderFor = IOF_Virtual_ReaderT_II<T, DS_2D_Light>;

  // Created on first use, so registration does not depend on start-up order.
  static BackgroundRegistry& Instance();
};
