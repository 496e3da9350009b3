// What the demo show's "Night sky" slide costs per frame at 1920 x 1080 on the headless GL
// device (llvmpipe without a GPU): the slide with its picture alone, next to the slide with
// its falling stars, twinkling stars and aurora, and with the aurora alone. The show is read
// from the built-in demo bytes and only the night slide is kept (held, so it never fades
// out); each measured frame updates the slide, draws it and reads the back buffer back, so
// that the GPU work is inside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "demo/demo_show.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/ds_abobj_constructor.h"
#include "platform/gfx/gl/gl_devices.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slideshow/placement.h"
#include "slideshow/screen_view.h"

namespace {

constexpr uint32_t kW = 1920, kH = 1080;

enum Case { kPictureOnly, kWholeSlide, kAuroraOnly };

void BM_NightSlideFrame1080(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  gw::RegisterAllClasses();
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  gw::ScreenView view;
  gw::SetCurrentDevice(device.get());
  gw::SetCurrentScreenView(&view);
  gw::srand(1);
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  error = gw::LoadSlideShow(gw::demo::DemoShowBytes(), device.get(), &show, &store);
  std::shared_ptr<DS_SlideContainer> night;
  if (error.code == gw::kS_OK) {
    for (const auto& slide : show->slides) {
      if (slide->name.Value() == u"Night sky") night = slide;
    }
  }
  if (!night) {
    state.SkipWithError(error.code != gw::kS_OK ? error.message.c_str() : "the demo show has no night slide");
  } else {
    show->slides = {night};
    night->hold.Load(1);
    auto& objects = night->objectDescriptions;
    if (which == kPictureOnly) objects.clear();
    if (which == kAuroraOnly) {
      std::erase_if(objects, [](const auto& d) { return d->ClassName() != u"DS_Aurora"; });
    }
    show->CreateObjects();
    show->SetPicturePosition(gw::kPlaceFit);
    gw::gfx::Pixels pixels;
    float t = 0;
    auto frame = [&] {
      show->Update(t += 1.0f / 30);
      if (device->BeginScene()) {
        show->Render(false);
        device->EndScene();
      }
      device->ReadPixels(nullptr, &pixels);
    };
    for (int i = 0; i < 60; ++i) frame();  // past the fade-in, stars on their way
    for (auto _ : state) frame();
    state.SetLabel(which == kPictureOnly ? "picture only"
                   : which == kWholeSlide ? "picture + falling stars, twinkling stars, aurora"
                                          : "picture + aurora");
  }
  show.reset();
  SetCurrentResourceStore(nullptr);
  store.reset();
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
}
BENCHMARK(BM_NightSlideFrame1080)
    ->Arg(kPictureOnly)
    ->Arg(kWholeSlide)
    ->Arg(kAuroraOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
