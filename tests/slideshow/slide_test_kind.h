#pragma once
// A scene-object kind for slide tests: it counts what the slide does to it (updates,
// restarts, draws) and carries one value through the stream.
#include <memory>

#include "classes/register_all_classes.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "objects/ds_abobj.h"
#include "objects/ds_abobj_constructor.h"

namespace gw::test {

class CountingObject;

class CountingDescription final : public DS_ABObj_Constructor {
 public:
  CountingDescription() = default;
  CountingDescription(const CountingDescription&) = default;
  std::u16string_view ClassName() const override { return u"TestCountingObject"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(Archive& ar, uint32_t) override {
    ar.Int32("value", value);
    SerializeObjectBlock(ar);
  }
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override {
    return std::make_unique<CountingDescription>(*this);
  }
  int32_t value = 0;
};

class CountingObject final : public DS_ABObj {
 public:
  explicit CountingObject(std::unique_ptr<DS_ABObj_Constructor> d) : DS_ABObj(std::move(d)) {}
  void Render(DS_ABRender&) override { ++renders; }
  void Signal(int32_t, int32_t) override {}
  void FitToPicture() override {}
  void Update(float) override { ++updates; }
  void Restart() override {
    ++restarts;
    DS_ABObj::Restart();
  }
  void PrepareDeviceObjects() override { ++prepares; }
  void ReleaseDeviceObjects() override { ++releases; }
  int renders = 0, updates = 0, restarts = 0, prepares = 0, releases = 0;
};

inline std::shared_ptr<DS_ABObj> CountingDescription::CreateRuntimeObject() const {
  return DS_ABObj::Create<CountingObject>(*this);
}

// Registers every class and the test kind in the object registry.
inline void RegisterTestClasses() {
  RegisterAllClasses();
  static const ObjectRegistry::ReaderFor<CountingDescription> reader;
  Register(ObjectRegistry::Instance(), u"TestCountingObject", &reader);
}

}  // namespace gw::test
