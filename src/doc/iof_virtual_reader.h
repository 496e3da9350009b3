#pragma once
// Reader of scene-object descriptions: one static instance per registered object class
// turns a class name found in the stream into a new object with its fields read.
#include <cstdint>

class DS_ABObj_Constructor;

namespace gw {
class Archive;
}

class IOF_Virtual_Reader {
 public:
  using Product = DS_ABObj_Constructor;

  virtual ~IOF_Virtual_Reader() = default;
  // A new instance with its defaults and its fields read for `version`; the caller owns it.
  virtual DS_ABObj_Constructor* Create(gw::Archive& stream, uint32_t version) const = 0;
  // A new instance with its defaults, nothing read (templates, tests); the caller owns it.
  virtual DS_ABObj_Constructor* CreateDefault() const = 0;
  // Deletes an object this reader created (the base type may be incomplete where the
  // caller holds it).
  virtual void Destroy(DS_ABObj_Constructor* object) const = 0;
};
