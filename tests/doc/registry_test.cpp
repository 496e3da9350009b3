#include <gtest/gtest.h>

#include <set>

#include "doc/background_registry.h"
#include "classes/class_table.h"
#include "doc/object_registry.h"
#include "doc/register_classes.h"
#include "doc/slide_registry.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "testing/doc_test_classes.h"

// A class registered the way class_list.inc lines are: its name declared in the class, its
// reader defined in "its own .cpp", its registration declared and called by the list.
class DocListProbe final : public DS_ABObj_Constructor {
 public:
  GW_DOC_CLASS_NAME(DocListProbe)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive&, uint32_t) override {}
};
GW_DEFINE_CLASS_READER(ObjectRegistry, DocListProbe)
GW_DECLARE_CLASS_REGISTRATION(DocListProbe)

namespace {

using Bytes = std::vector<uint8_t>;

// A tagged object header followed by a sentinel uint32.
Bytes Tag(std::u16string_view name, uint32_t version) {
  gw::StreamWriter w;
  w.WriteString(name);
  w.WriteUInt32(version);
  w.WriteUInt32(0xC0FFEE);
  return w.TakeBytes();
}

enum class Where { kBackground, kSlide, kObject };

// Looks `name` up through one of the three read-an-object operations; true when an object
// came back. A miss must leave the cursor right behind the name and version.
bool Found(Where where, std::u16string_view name) {
  doctest::RegisterTestClasses();
  Bytes bytes = Tag(name, 1);
  // The test classes read their fields from what follows; give them enough zero bytes.
  bytes.resize(bytes.size() + 256, 0);
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  bool found = false;
  switch (where) {
    case Where::kBackground: {
      std::unique_ptr<DS_2D_Light> p(ar.ReadBackground());
      found = p != nullptr;
      if (found) {
        EXPECT_EQ(p->ClassName(), name);
      }
      break;
    }
    case Where::kSlide: {
      std::unique_ptr<DS_SlideContainer> p(ar.ReadSlide());
      found = p != nullptr;
      if (found) {
        EXPECT_EQ(p->ClassName(), name);
      }
      break;
    }
    case Where::kObject: {
      std::unique_ptr<DS_ABObj_Constructor> p(ar.ReadObject());
      found = p != nullptr;
      if (found) {
        EXPECT_EQ(p->ClassName(), name);
      }
      break;
    }
  }
  if (!found) {
    EXPECT_EQ(buffer.Position(), 4 + 2 * name.size() + 4);
    EXPECT_EQ(ar.UnknownClassCount(), name.empty() ? 0 : 1);
  }
  return found;
}

TEST(Registry, EachNameIsFoundInItsOwnRegistryOnly) {
  struct Case {
    std::u16string_view name;
    Where home;
  };
  for (const Case& c : {Case{u"TestLight", Where::kBackground}, Case{u"TestSlide", Where::kSlide},
                        Case{u"TestObject", Where::kObject}}) {
    for (Where where : {Where::kBackground, Where::kSlide, Where::kObject}) {
      EXPECT_EQ(Found(where, c.name), where == c.home)
          << gw::ToUtf8(c.name) << " in registry " << static_cast<int>(where);
    }
  }
}

TEST(Registry, LookupIsExactAndCaseSensitive) {
  for (std::u16string_view name : {u"testobject", u"TESTOBJECT", u"TestObject ", u"TestObjec",
                                   u"TestObjectX", u"", u"DS_WavesFX"}) {
    EXPECT_FALSE(Found(Where::kObject, name)) << gw::ToUtf8(name);
  }
}

TEST(Registry, CreateReadsTheFieldsForTheStreamVersion) {
  doctest::RegisterTestClasses();
  // A version-4 slide stores its display time as whole seconds.
  gw::StreamWriter w;
  w.WriteString(u"TestSlide");
  w.WriteUInt32(4);
  w.WriteUInt32(7);         // display time, seconds
  w.WriteString(u"");       // no background
  w.WriteUInt32(0);
  w.WriteUInt32(0);         // no objects
  ResourceBuffer buffer(w.Bytes().data(), w.Size());
  gw::StreamReaderArchive ar(buffer);
  std::unique_ptr<DS_SlideContainer> slide(ar.ReadSlide());
  ASSERT_NE(slide, nullptr);
  auto* s = static_cast<doctest::TestSlide*>(slide.get());
  EXPECT_FLOAT_EQ(s->displayTime, 7.0f);
  EXPECT_EQ(s->background, nullptr);
  EXPECT_EQ(buffer.Remaining(), 0u);
  EXPECT_EQ(ar.UnknownClassCount(), 0);
}

TEST(Registry, RegisteringANameAgainReplacesItsReader) {
  struct Registry : gw::ClassRegistry<IOF_Virtual_Reader> {};
  Registry registry;
  static const ObjectRegistry::ReaderFor<doctest::TestObject> a, b;
  gw::Register(registry, u"X", &a);
  gw::Register(registry, u"X", &b);
  EXPECT_EQ(registry.Find(u"X"), &b);
  EXPECT_EQ(registry.Size(), 1u);
  EXPECT_EQ(registry.Names(), std::vector<ds_string>{u"X"});
}

TEST(Registry, ClassListLinesRegisterTheirClass) {
  EXPECT_FALSE(Found(Where::kObject, u"DocListProbe"));
  GwRegisterClass_DocListProbe();
  EXPECT_TRUE(Found(Where::kObject, u"DocListProbe"));
  EXPECT_EQ(BackgroundRegistry::Instance().Find(u"DocListProbe"), nullptr);
}

TEST(ClassTable, HoldsSevenBackgroundsOneSlideAnd53ObjectsOnce) {
  int counts[3] = {};
  std::set<std::u16string_view> names;
  for (const auto& entry : gw::kRegisteredClassNames) {
    ++counts[static_cast<int>(entry.registry)];
    EXPECT_TRUE(names.insert(entry.name).second) << gw::ToUtf8(entry.name);
  }
  EXPECT_EQ(counts[static_cast<int>(gw::RegistryKind::kBackground)], 7);
  EXPECT_EQ(counts[static_cast<int>(gw::RegistryKind::kSlide)], 1);
  EXPECT_EQ(counts[static_cast<int>(gw::RegistryKind::kObject)], 53);
  EXPECT_TRUE(names.count(u"FakeUndervater"));
  EXPECT_TRUE(names.count(u"DS_PathAnimtion"));
}

}  // namespace
