#pragma once
// The reader of one class T, which is Base or derives from it.
#include <memory>

#include "doc/iof_virtual_reader_ii.h"

template <class T, class Base>
class IOF_Virtual_ReaderT_II final : public IOF_Virtual_ReaderII<Base> {
 public:
  Base* Create(gw::Archive& stream, uint32_t version) const override {
    auto object = std::make_unique<T>();
    object->Serialize(stream, version);
    return object.release();
  }
  Base* CreateDefault() const override { return new T(); }
  void Destroy(Base* object) const override { delete static_cast<T*>(object); }
};
