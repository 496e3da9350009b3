// The renderer's own cost per frame on the recording device (no GPU): the picture, n scene
// objects each drawing one textured quad (a tenth of them reading the scene through the
// two-target chain), the border bars and the fade overlay.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/scene_drawable.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"

namespace {

// One 20 × 20 textured quad at depth 80, always visible; the scene-reading ones give DrawObjects
// its reader count.
class QuadObject final : public gw::SceneDrawable {
 public:
  // Corners go bottom-left, top-left, bottom-right, top-right, with texture coordinates (0,1),
  // (0,0), (1,1), (1,0) to match.
  QuadObject(gw::gfx::TexturePtr texture, bool reads, float x) : reads_(reads) {
    const uint32_t c = 0xFFFFFFFFu;
    quad_.vertices[0] = {x, 20, 0, c, 0, 1};
    quad_.vertices[1] = {x, 0, 0, c, 0, 0};
    quad_.vertices[2] = {x + 20, 20, 0, c, 1, 1};
    quad_.vertices[3] = {x + 20, 0, 0, c, 1, 0};
    quad_.texture = std::move(texture);
  }
  bool NeedsSceneTexture() const override { return reads_; }
  bool IsVisible() const override { return true; }
  unsigned Depth() const override { return 80; }
  void Render(DS_ABRender& render) override {
    // A reading quad swaps the shared white texture for the scene texture, fetched again on every
    // Render.
    if (reads_) quad_.texture = render.SceneTexture();
    render.DrawTextured(quad_);
  }

 private:
  gw::TexturedQuad quad_;
  bool reads_;
};

void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The recording device draws nothing, so the timing is the renderer's CPU work alone.
  gw::gfx::RecordingDevice device(1280, 720);
  gw::ScreenView view;
  DS_DocResManager store(&device);
  gw::SetCurrentDevice(&device);
  gw::SetCurrentScreenView(&view);
  SetCurrentResourceStore(&store);
  DS_2D_Light bg;
  bg.CreateDeviceObjects();
  bg.SetScreenSize(1280, 720);
  bg.PrepareDeviceState();
  bg.camera.mode.Set(1);
  bg.EnableCameraMotion(true);

  const uint32_t white = 0xFFFFFFFFu;
  gw::gfx::TextureLevelData level{&white, 0};
  // One white texel shared by every quad; nullptr is passed for the error.
  auto texture = device.CreateTexture({1, 1}, {&level, 1}, false, nullptr);
  std::vector<std::unique_ptr<QuadObject>> owned;
  std::vector<gw::SceneDrawable*> objects;
  int readers = 0;
  for (int i = 0; i < n; ++i) {
    // Objects 9, 19, 29 and so on read the scene: n = 10 gives 1 reader, 100 gives 10, 1000 gives
    // 100.
    const bool reads = i % 10 == 9;
    readers += reads ? 1 : 0;
    // x is (i % 50) × 20, so the quads fill a row 1000 pixels wide and from the 51st on they land
    // on earlier positions.
    owned.push_back(std::make_unique<QuadObject>(texture, reads, float(i % 50) * 20));
    objects.push_back(owned.back().get());
  }
  gw::OverlayQuad overlay{};
  float t = 0;
  for (auto _ : state) {
    bg.UpdateFrame(t += 0.016f);
    // The scene target is begun only when some object reads it, so its cost appears only with
    // readers > 0.
    if (readers > 0) bg.BeginSceneTexture();
    bg.DrawBackground(false);
    bg.DrawObjects(objects, readers);
    bg.EndFrame(false);
    bg.DrawOverlay(overlay);
    // Empties the device's record of calls, so each iteration starts from none.
    device.ClearCalls();
  }
  // Items are objects drawn, so the report also gives a per-object rate.
  state.SetItemsProcessed(state.iterations() * n);
  SetCurrentResourceStore(nullptr);
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
}
BENCHMARK(BM_Frame)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
