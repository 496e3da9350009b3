// The show loader entry: header, root, resource table; the table becomes the current store.
#include <gtest/gtest.h>

#include "doc/archive.h"
#include "doc/ds_iof_item.h"
#include "doc/read_project.h"
#include "doc/store/current_store.h"
#include "doc/store/load_show.h"
#include "platform/gfx/recording_device.h"
#include "resources/executable_resources.h"
#include "testing/store_fixtures.h"

namespace {

using namespace storetest;

// A stand-in root: one float.
class Root final : public DS_IOF_Item {
 public:
  std::u16string_view ClassName() const override { return u"TestRoot"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t) override { ar.Float("value", value); }
  float value = 0;
};

Bytes Show() {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  EXPECT_EQ(LoadTable(store, TableFields(3, {{u"common_res.dll", 6, {ModuleLink(6, Png(2, 2))}}}, {}, {}, {}), 3), "");
  Root root;
  root.value = 2.5f;
  return gw::WriteProject(root, store);
}

TEST(LoadShow, TheTableBecomesTheCurrentStore) {
  gw::gfx::RecordingDevice device;
  Root root;
  std::unique_ptr<DS_DocResManager> store;
  const Bytes show = Show();
  const gw::Error ok = gw::LoadShow(show, root, &device, &store);
  ASSERT_EQ(ok.code, gw::kS_OK) << ok.message;
  EXPECT_EQ(root.value, 2.5f);
  ASSERT_TRUE(store);
  EXPECT_EQ(CurrentResourceStore(), store.get());
  // The link a show carries for the border finds the picture the show carries.
  auto border = CurrentResourceStore()->GetTextureSet(ResourceKey{u"common_res.dll", 6});
  ASSERT_TRUE(border->Frame(0));
  EXPECT_EQ(border->width, 2u);

  // A damaged show keeps the store and the current pointer as they were.
  DS_DocResManager* before = store.get();
  const Bytes cut(show.begin(), show.end() - 3);
  const gw::Error bad = gw::LoadShow(cut, root, &device, &store);
  EXPECT_EQ(bad.code, gw::kE_MediaNotFound);
  EXPECT_NE(bad.message.find("byte offset"), std::string::npos) << bad.message;
  EXPECT_EQ(store.get(), before);
  EXPECT_EQ(CurrentResourceStore(), before);

  // A store that goes away stops being current.
  store.reset();
  EXPECT_EQ(CurrentResourceStore(), nullptr);
}

TEST(LoadShow, TheTestExecutableCarriesNoShow) {
  Root root;
  std::unique_ptr<DS_DocResManager> store;
  const gw::Error error = gw::LoadExecutableShow(root, nullptr, &store);
  EXPECT_EQ(error.code, gw::kE_MediaNotFound);
  EXPECT_EQ(error.message, "Could not load required media.");
  EXPECT_FALSE(store);
}

}  // namespace
