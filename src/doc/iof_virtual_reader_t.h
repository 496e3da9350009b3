/*
 * Implements the scene-object reader for one class T. Create builds T with its defaults, lets
 * T::Serialize read the given version, and hands ownership to the caller.
 */
#pragma once
// The object reader of one class T (a DS_ABObj_Constructor kind).
#include <memory>

#include "doc/iof_virtual_reader.h"

template <class T>
class IOF_Virtual_ReaderT final : public IOF_Virtual_Reader {
 public:
  DS_ABObj_Constructor* Create(gw::Archive& stream, uint32_t version) const override {
    // The unique_ptr frees the object if Serialize throws.
    auto object = std::make_unique<T>();
    object->Serialize(stream, version);
    return object.release();
  }
  DS_ABObj_Constructor* CreateDefault() const override { return new T(); }
  void Destroy(DS_ABObj_Constructor* object) const override {
    // The pointer is cast back to T so that T's destructor runs.
    delete static_cast<T*>(object);
  }
};
