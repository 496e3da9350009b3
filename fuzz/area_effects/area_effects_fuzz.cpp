// Reads an area-effect description (any kind) through the object registry from arbitrary
// bytes, creates two brushes on the recording device with the built-in effects, plays and
// draws them for a few frames: every failure must be the media error, a brush that cannot
// draw must not ask for the scene, the draws stay bounded. Then a brush of it with a
// painted mask plays (the clock once going back) and draws through the plain background
// over a picture, over the picture and re-drawing the scene. What was read writes back to
// bytes that read and write again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_underwater_fx.h"
#include "../description_round_trip.h"
#include "base/error.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/register_classes.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "objects/scene_object_list.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "testing/area_fx_scope.h"
#include "testing/current_scope.h"
#include "testing/fake_render.h"
#include "testing/slide_frame.h"
#include "testing/store_fixtures.h"

// The under-water kind is embedded in a background rather than registered; the fuzzer gives
// it a reader of its own so that its block is exercised too. Every registered kind comes
// from the class list; the target keeps the area effects among them.
GW_DEFINE_CLASS_READER(ObjectRegistry, DS_UnderwaterFX)

namespace {

void RegisterKinds() {
  static const bool done = [] {
    gw::RegisterAllClasses();
    GwRegisterClass_DS_UnderwaterFX();
    return true;
  }();
  (void)done;
}

// A slide's drawing of one brush on the recording device: a picture behind the plain
// background as the slide's renderer, the brush's mask painted over [x0, x1) of the picture.
class BrushScene {
 public:
  BrushScene(uint32_t w, uint32_t h) : device_(w, h), store_(&device_), w_(w), h_(h) {
    const ResourceLink picture = storetest::FileLink(u"C:\\fuzz\\picture.png", storetest::Png(w, h));
    bg_.picture.Load(store_.ImageLinkFromLink(picture).Key());
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(w, h);
    bg_.PrepareDeviceState();
  }
  ~BrushScene() {
    object_.reset();
    mask_.reset();
  }

  DS_ABObj& Brush(const DS_FX_Constructor& description, uint32_t x1) {
    object_ = description.CreateRuntimeObject();
    std::vector<uint32_t> texels(size_t{w_} * h_, 0xFF000000u);
    for (uint32_t y = 0; y < h_; ++y)
      for (uint32_t x = 0; x < x1 && x < w_; ++x) texels[size_t{y} * w_ + x] = 0xFFFFFFFFu;
    gw::gfx::TextureLevelData level{texels.data(), 0};
    gw::Error error;
    auto seed = device_.CreateTexture({w_, h_}, {&level, 1}, false, &error);
    mask_ = std::make_shared<gw::PaintSurface>();
    mask_->Create(device_, seed, &error);
    static_cast<DS_BrushObj&>(*object_).Brush().SetMask(mask_.get());
    return *object_;
  }

  void Frame() { gw::test::DrawSlideFrame(device_, bg_, {object_.get()}); }

 private:
  gw::gfx::RecordingDevice device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  gw::test::CurrentScope current_{&device_, &view_, &store_};
  DS_2D_Light bg_;
  uint32_t w_, h_;
  std::shared_ptr<gw::PaintSurface> mask_;
  std::shared_ptr<DS_ABObj> object_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterKinds();
  std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
  auto* fx = dynamic_cast<DS_FX_Constructor*>(description.get());
  if (fx == nullptr) return 0;
  {
    areafxtest::AreaFxScope scope(640, 360);
    // Every mask GUID has an image: the brush binds a real surface.
    scope.LoadMasks({{fx->maskId, u"mask", storetest::Png(4, 4, 0xFFFFFFFFu)}});
    gw::srand(static_cast<uint32_t>(size));
    std::vector<gw::SceneObjectRef> objects = {fx->CreateRuntimeObject(), fx->CreateRuntimeObject()};
    areafxtest::FakeRender render(640, 360);
    for (int frame = 1; frame <= 8; ++frame) {
      const float t = frame * 0.25f;
      gw::UpdateSceneObjects(objects, t, std::fmod(t, 4.0f));
      for (const auto& object : objects) {
        auto& brush = static_cast<DS_BrushObj&>(*object);
        if (object->GetKind() != DS_ABObj::kKindAreaEffect) std::abort();
        if (brush.NeedsSceneTexture() && !brush.Brush().CanDraw()) std::abort();
        render.draws.clear();
        object->Render(render);
        // One frame of one brush never issues more than the layers it may draw.
        if (render.draws.size() > 70) std::abort();
      }
      if (frame == 4) objects[0]->SetVisible(false);
    }
    std::vector<gw::PictureRect> bounds;
    if (objects[1]->CollectBounds(bounds) || bounds.size() != 1) std::abort();
  }
  {
    // Drawn as a slide draws it, with the left half of the picture painted.
    BrushScene scene(64, 36);
    DS_ABObj& object = scene.Brush(*fx, 32);
    for (int frame = 1; frame <= 12; ++frame) {
      const float t = frame == 7 ? 0.1f : frame * 0.25f;  // the clock once goes back
      object.UpdateFrame(t);
      if (frame % 4 == 0) scene.Frame();
    }
    DS_FX_Constructor& brush = static_cast<DS_BrushObj&>(object).Brush();
    brush.readsScene.Load(brush.readsScene.Value() == 0 ? 1 : 0);
    scene.Frame();
  }
  const std::vector<uint8_t> first = gw::fuzz::WriteDescription(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
  if (again == nullptr || gw::fuzz::WriteDescription(*again) != first) std::abort();
  return 0;
}
