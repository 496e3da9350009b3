#pragma once
// Reader of a class family with base `Base` (slide backgrounds: DS_2D_Light; slides:
// DS_SlideContainer): one static instance per registered class.
#include <cstdint>

namespace gw {
class Archive;
}

template <class Base>
class IOF_Virtual_ReaderII {
 public:
  using Product = Base;

  virtual ~IOF_Virtual_ReaderII() = default;
  // A new instance with its defaults and its fields read for `version`; the caller owns it.
  virtual Base* Create(gw::Archive& stream, uint32_t version) const = 0;
  // A new instance with its defaults, nothing read (templates, tests); the caller owns it.
  virtual Base* CreateDefault() const = 0;
  // Deletes an object this reader created.
  virtual void Destroy(Base* object) const = 0;
};
