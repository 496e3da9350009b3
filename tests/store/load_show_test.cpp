// The show loader entry: header, root, resource table; the table becomes the current store.
#include <gtest/gtest.h>

#include <chrono>

#include "base/stop_request.h"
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

namespace {

// The saver told to end while a show loads: the load gives up at once with the media error,
// the current store stays as it was, and the same show loads once the request is gone.
TEST(LoadShow, AStopRequestEndsTheLoad) {
  gw::gfx::RecordingDevice device;
  const Bytes show = Show();
  Root root;
  std::unique_ptr<DS_DocResManager> store;
  SetCurrentResourceStore(nullptr);
  gw::RequestStop();
  const gw::Error stopped = gw::LoadShow(show, root, &device, &store);
  gw::ClearStopRequest();
  EXPECT_EQ(stopped.code, gw::kE_MediaNotFound);
  EXPECT_NE(stopped.message.find("the reading was stopped"), std::string::npos) << stopped.message;
  EXPECT_FALSE(store);
  EXPECT_EQ(CurrentResourceStore(), nullptr);
  // Found by the pump of the thread that installed it, as the saver's frame loop does.
  int pumped = 0;
  gw::SetStopPump([&] { return ++pumped > 0; });
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(gw::kPumpIntervalMs + 5)) {
  }
  EXPECT_NE(gw::LoadShow(show, root, &device, &store).code, gw::kS_OK);
  EXPECT_EQ(pumped, 1);
  gw::SetStopPump({});
  EXPECT_FALSE(gw::StopRequested());
  const gw::Error ok = gw::LoadShow(show, root, &device, &store);
  EXPECT_EQ(ok.code, gw::kS_OK) << ok.message;
  EXPECT_EQ(root.value, 2.5f);
}

}  // namespace
