/*
 * Has the base picture drawn into a scene target on every frame. EndFrame then draws that target
 * through the embedded under-water effect, or unchanged when the effect is missing, before the
 * base finishes the frame. UpdateFrame advances the effect's clock after the base's clock.
 */
#include "backgrounds/variants/fake_undervater.h"

#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, FakeUndervater)

FakeUndervater::FakeUndervater() = default;
FakeUndervater::~FakeUndervater() = default;

void FakeUndervater::Serialize(gw::Archive& ar, uint32_t version) {
  if (version == 1) {
    gw::ArchiveSet(ar, "speed", underwater.speed);
    // The shift halves the value and truncates, so a stored 81 becomes 40.
    underwater.speed.Set(underwater.speed.Value() >> 1, nullptr);
  } else {
    gw::FixedObject(ar, "underwater", underwater);
  }
  gw::SerializeLightPart(ar, *this);
}

void FakeUndervater::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  underwater.BindResources(nullptr);
}

void FakeUndervater::EndFrame(bool keepTarget) {
  // Outside a chain (no scene targets) the frame is already on the screen, unswayed.
  if (InSceneTexture() || CurrentSceneTarget()) {
    const gw::gfx::TexturePtr scene = EndSceneTexture(false);
    if (scene && underwater.Effect()) {
      // sceneTexture_ points at the frame only while the effect draws, and is then set back to
      // PictureTexture().
      sceneTexture_ = scene;
      underwater.DrawWholeFrame(*this);
      sceneTexture_ = PictureTexture();
    } else {
      gw::DrawSceneUnchanged(*this, scene);  // no under-water effect: the frame as it is
    }
  }
  DS_2D_Light::EndFrame(keepTarget);
}

void FakeUndervater::UpdateFrame(float t) {
  DS_2D_Light::UpdateFrame(t);
  underwater.UpdateEffect(t);
}

bool FakeUndervater::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }
