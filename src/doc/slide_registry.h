#pragma once
// The classes that can stand as a slide of the slideshow.
#include "doc/class_registry.h"
#include "doc/iof_virtual_reader_ii.h"
#include "doc/iof_virtual_reader_t_ii.h"

class DS_SlideContainer;

class SlideRegistry : public gw::ClassRegistry<IOF_Virtual_ReaderII<DS_SlideContainer>> {
 public:
  template <class T>
  using ReaderFor = IOF_Virtual_ReaderT_II<T, DS_SlideContainer>;

  // Created on first use, so registration does not depend on start-up order.
  static SlideRegistry& Instance();
};
