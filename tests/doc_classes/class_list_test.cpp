// The one list of registered classes, linked with the real document classes: every class
// that is registered lands in its own registry only, and registering twice changes nothing.
#include <gtest/gtest.h>

#include "base/ds_string.h"
#include "doc/background_registry.h"
#include "doc/class_table.h"
#include "doc/object_registry.h"
#include "doc/register_classes.h"
#include "doc/slide_registry.h"

namespace {

TEST(ClassList, RegisteredClassesAreFoundInTheirOwnRegistryOnly) {
  gw::RegisterAllClasses();
  gw::RegisterAllClasses();  // idempotent
  int found = 0;
  for (const auto& entry : gw::kRegisteredClassNames) {
    const bool background = BackgroundRegistry::Instance().Find(entry.name) != nullptr;
    const bool slide = SlideRegistry::Instance().Find(entry.name) != nullptr;
    const bool object = ObjectRegistry::Instance().Find(entry.name) != nullptr;
    EXPECT_FALSE(background && entry.registry != gw::RegistryKind::kBackground) << gw::ToUtf8(entry.name);
    EXPECT_FALSE(slide && entry.registry != gw::RegistryKind::kSlide) << gw::ToUtf8(entry.name);
    EXPECT_FALSE(object && entry.registry != gw::RegistryKind::kObject) << gw::ToUtf8(entry.name);
    found += (background || slide || object) ? 1 : 0;
  }
  // The plain picture background is the first class built; the rest join line by line.
  EXPECT_NE(BackgroundRegistry::Instance().Find(u"DS_2D_Light"), nullptr);
  EXPECT_EQ(ObjectRegistry::Instance().Find(u"DS_2D_Light"), nullptr);
  EXPECT_GE(found, 1);
}

}  // namespace
