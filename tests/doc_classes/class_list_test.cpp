// The one list of registered classes, linked with the real document classes and driven by
// the three registries, so a new class is covered by its list line alone:
//   - the table of 61 names and the registries agree exactly, up to the classes not built
//     yet;
//   - every registered class writes its registered name, reads back by that name through
//     the stream and through JSON to the same bytes, and clones to the same type and bytes,
//     from its defaults and from every one-byte change of its stream that still reads.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "base/ds_string.h"
#include "base/error.h"
#include "classes/class_table.h"
#include "classes/default_instance.h"
#include "classes/register_all_classes.h"
#include "doc/background_registry.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/object_registry.h"
#include "doc/read_object.h"
#include "doc/resource_buffer.h"
#include "doc/slide_registry.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "objects/ds_abobj_constructor.h"
#include "show/ds_slide_container.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gw::RegistryKind;

// Names of the table that have no class yet. Whoever builds one of them registers it and
// removes its name here; the list is empty once every class of a show can be read.
const std::set<std::u16string_view> kNotYetBuilt = {
};

// One registered class, whichever registry holds it.
struct RegisteredClass {
  ds_string name;
  RegistryKind registry;
};

void PrintTo(const RegisteredClass& c, std::ostream* out) { *out << gw::ToUtf8(c.name); }

// Where two byte strings first differ, for messages.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return " (first difference at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " / " +
         std::to_string(b.size()) + ")";
}

std::vector<RegisteredClass> AllRegistered() {
  gw::RegisterAllClasses();
  std::vector<RegisteredClass> all;
  for (const ds_string& name : BackgroundRegistry::Instance().Names()) all.push_back({name, RegistryKind::kBackground});
  for (const ds_string& name : SlideRegistry::Instance().Names()) all.push_back({name, RegistryKind::kSlide});
  for (const ds_string& name : ObjectRegistry::Instance().Names()) all.push_back({name, RegistryKind::kObject});
  return all;
}

const gw::RegisteredClassName* TableEntry(std::u16string_view name) {
  for (const auto& entry : gw::kRegisteredClassNames) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

TEST(ClassList, TheRegistriesHoldExactlyTheTableUpToTheClassesNotBuiltYet) {
  gw::RegisterAllClasses();
  gw::RegisterAllClasses();  // idempotent
  for (const auto& entry : gw::kRegisteredClassNames) {
    const std::string name = gw::ToUtf8(entry.name);
    const bool found[3] = {BackgroundRegistry::Instance().Find(entry.name) != nullptr,
                           SlideRegistry::Instance().Find(entry.name) != nullptr,
                           ObjectRegistry::Instance().Find(entry.name) != nullptr};
    const int home = static_cast<int>(entry.registry);
    for (int registry = 0; registry < 3; ++registry) {
      if (registry != home) {
        EXPECT_FALSE(found[registry]) << name << " is registered in the wrong registry";
      }
    }
    if (kNotYetBuilt.count(entry.name) != 0) {
      EXPECT_FALSE(found[home]) << name << " is registered: remove it from kNotYetBuilt";
    } else {
      EXPECT_TRUE(found[home]) << name << " is neither registered (class_list.inc) nor listed in kNotYetBuilt";
    }
  }
  // Nothing is registered that the table does not name: a misspelt class is caught here.
  const std::vector<RegisteredClass> all = AllRegistered();
  for (const RegisteredClass& c : all) {
    const gw::RegisteredClassName* entry = TableEntry(c.name);
    EXPECT_TRUE(entry != nullptr && entry->registry == c.registry)
        << gw::ToUtf8(c.name) << " is registered but not in the table of names under that registry";
  }
  for (std::u16string_view name : kNotYetBuilt) {
    EXPECT_NE(TableEntry(name), nullptr) << gw::ToUtf8(name);
  }
  EXPECT_EQ(all.size() + kNotYetBuilt.size(), gw::kRegisteredClassNames.size());
  // The plain picture background is only a background.
  EXPECT_NE(BackgroundRegistry::Instance().Find(u"DS_2D_Light"), nullptr);
  EXPECT_EQ(ObjectRegistry::Instance().Find(u"DS_2D_Light"), nullptr);
}

// ---- one registered class, end to end ----

Bytes Write(DS_IOF_Item& item) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  item.Write(ar);
  return writer.TakeBytes();
}

std::string WriteJson(DS_IOF_Item& item) {
  gw::JsonWriterArchive ar;
  gw::WriteObject(ar, nullptr, &item);
  return ar.Text(-1);
}

// Reads a tagged object through the read-an-object operation of `registry`.
std::unique_ptr<DS_IOF_Item> ReadByName(gw::Archive& ar, RegistryKind registry) {
  switch (registry) {
    case RegistryKind::kBackground: return std::unique_ptr<DS_IOF_Item>(gw::ReadBackground(ar));
    case RegistryKind::kSlide: return std::unique_ptr<DS_IOF_Item>(gw::ReadSlide(ar));
    case RegistryKind::kObject: return std::unique_ptr<DS_IOF_Item>(gw::ReadObject(ar));
  }
  return nullptr;
}

std::unique_ptr<DS_IOF_Item> MakeDefault(const RegisteredClass& c) { return gw::MakeDefaultInstance(c.name, c.registry); }

// The object `bytes` hold, read by name through the stream; null when they are refused.
// `consumed` receives whether the read ended exactly at the end of the bytes.
std::unique_ptr<DS_IOF_Item> ReadStream(const Bytes& bytes, RegistryKind registry, bool* consumed = nullptr) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  try {
    std::unique_ptr<DS_IOF_Item> item = ReadByName(ar, registry);
    if (consumed != nullptr) *consumed = buffer.Remaining() == 0 && ar.UnknownClassCount() == 0;
    return item;
  } catch (const gw::HResultException&) {
    return nullptr;
  }
}

class EveryRegisteredClass : public testing::TestWithParam<RegisteredClass> {};

// What a class must keep for `item`, whose stream form is `bytes`: reading those bytes by
// name, the JSON form and a clone all give the same bytes back. Returns the failures.
testing::AssertionResult KeepsItsBytes(DS_IOF_Item& item, const Bytes& bytes, RegistryKind registry) {
  bool consumed = false;
  std::unique_ptr<DS_IOF_Item> fromStream = ReadStream(bytes, registry, &consumed);
  if (fromStream == nullptr) return testing::AssertionFailure() << "its own bytes do not read back by name";
  if (!consumed) return testing::AssertionFailure() << "reading its own bytes does not end at their end";
  if (typeid(*fromStream) != typeid(item)) return testing::AssertionFailure() << "the name reads another class";
  if (const Bytes again = Write(*fromStream); again != bytes)
    return testing::AssertionFailure() << "stream -> stream changes the bytes" << FirstDifference(bytes, again);

  const std::string json = WriteJson(item);
  std::unique_ptr<DS_IOF_Item> fromJson;
  try {
    gw::JsonReaderArchive ar(json);
    fromJson = ReadByName(ar, registry);
  } catch (const gw::HResultException& e) {
    return testing::AssertionFailure() << "its JSON form does not read: " << e.error().message << "\n" << json;
  }
  if (fromJson == nullptr || typeid(*fromJson) != typeid(item))
    return testing::AssertionFailure() << "its JSON form reads as another class";
  if (const Bytes again = Write(*fromJson); again != bytes) {
    return testing::AssertionFailure() << "stream -> JSON -> stream changes the bytes" << FirstDifference(bytes, again)
                                       << "\n" << json;
  }
  if (WriteJson(*fromJson) != json) return testing::AssertionFailure() << "JSON -> JSON changes the text\n" << json;

  if (registry == RegistryKind::kObject) {
    std::unique_ptr<DS_ABObj_Constructor> clone = static_cast<DS_ABObj_Constructor&>(item).Clone();
    if (clone == nullptr || typeid(*clone) != typeid(item)) return testing::AssertionFailure() << "Clone changes the class";
    if (const Bytes again = Write(*clone); again != bytes)
      return testing::AssertionFailure() << "Clone changes the bytes" << FirstDifference(bytes, again);
  }
  return testing::AssertionSuccess();
}

TEST_P(EveryRegisteredClass, WritesItsNameAndKeepsItsDefaults) {
  const RegisteredClass& c = GetParam();
  std::unique_ptr<DS_IOF_Item> item = MakeDefault(c);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassName(), c.name) << "ClassName() differs from the registered name";
  const Bytes bytes = Write(*item);
  {
    // The tag as written: the registered name and the newest version.
    ResourceBuffer buffer(bytes.data(), bytes.size());
    gw::StreamReaderArchive ar(buffer);
    ds_string written;
    uint32_t version = 0;
    ar.String(nullptr, written);
    ar.UInt32(nullptr, version);
    EXPECT_EQ(written, c.name);
    EXPECT_EQ(version, item->CurrentVersion());
  }
  EXPECT_TRUE(KeepsItsBytes(*item, bytes, c.registry));
}

// A default instance cannot show a field that the JSON form or a copy drops (the default
// comes back either way), so every field is given another value: each byte of the stream
// form in turn is raised by one, and whatever still reads (a changed value, an older
// version, a longer text) must keep its own bytes. The tag's bytes are left alone.
TEST_P(EveryRegisteredClass, KeepsEveryFieldThroughStreamJsonAndClone) {
  const RegisteredClass& c = GetParam();
  std::unique_ptr<DS_IOF_Item> item = MakeDefault(c);
  ASSERT_NE(item, nullptr);
  const Bytes defaults = Write(*item);
  const size_t tag = 4 + 2 * c.name.size();
  int variants = 0;
  for (size_t at = tag; at < defaults.size(); ++at) {
    Bytes changed = defaults;
    ++changed[at];
    std::unique_ptr<DS_IOF_Item> variant = ReadStream(changed, c.registry);
    if (variant == nullptr) continue;
    ++variants;
    // A copy may put a read object into its settled form (a placed object rebuilds its
    // pixel range from the stored fractions); from there on nothing may change.
    if (auto* object = dynamic_cast<DS_ABObj_Constructor*>(variant.get())) {
      std::unique_ptr<DS_ABObj_Constructor> settled = object->Clone();
      ASSERT_NE(settled, nullptr);
      variant = std::move(settled);
    }
    const Bytes canonical = Write(*variant);
    EXPECT_TRUE(KeepsItsBytes(*variant, canonical, c.registry)) << "byte " << at << " of " << defaults.size() << " raised";
    if (HasFailure()) break;  // one report per class is enough to find the field
  }
  EXPECT_GT(variants, 0);
}

INSTANTIATE_TEST_SUITE_P(ClassList, EveryRegisteredClass, testing::ValuesIn(AllRegistered()),
                         [](const testing::TestParamInfo<RegisteredClass>& info) { return gw::ToUtf8(info.param.name); });

}  // namespace
