/*
 * Stands in for `DS_ABRender` so area-effect code can run without a GPU. The three effect-draw
 * overrides funnel into `Record`, which snapshots the effect into a `Draw` appended to `draws`;
 * tests inspect that list afterwards, indexing float parameters by name. Whether a draw used the
 * background quad is decided by address: `BackgroundQuad()` hands out `quad_`, and only that exact
 * object counts. Every scene-texture query answers the settable `scene` member, and the remaining
 * overrides do nothing.
 */
#pragma once
// A renderer for area-effect tests and fuzzing: it draws nothing and records every effect
// draw with the technique and every parameter value of the effect at that moment; its
// picture size is settable.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "backgrounds/ds_abrender.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace areafxtest {

// A renderer that draws nothing and records each effect draw.
class FakeRender final : public DS_ABRender {
 public:
  // One recorded draw; its maps hold copies of the values taken when the draw happened.
  struct Draw {
    std::string technique;  // the effect's selected technique ("" when none)
    bool indexed = false;   // DrawIndexedWithEffect (the region grid) or DrawWithEffect
    bool backgroundQuad = false;
    std::map<std::string, std::vector<float>> floats;
    std::map<std::string, gw::gfx::TexturePtr> textures;
    // Uses `at`, so asking for a name that is absent or is a texture parameter throws
    // `std::out_of_range`.
    const std::vector<float>& operator[](const std::string& name) const { return floats.at(name); }
  };

  FakeRender(uint32_t width = 1920, uint32_t height = 1080) : width_(width), height_(height) {}

  // Grows with each recorded draw and is never cleared by this class; tests clear or compare it
  // themselves.
  std::vector<Draw> draws;
  gw::gfx::TexturePtr scene;  // what SceneTexture() answers

  std::u16string_view ClassName() const override { return u"AreaFxFakeRender"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive&, uint32_t) override {}

  void PushTarget(const gw::gfx::TexturePtr&, int) override {}
  void PopTarget() override {}
  void DrawIndexedWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) override {
    // Compares addresses, so a copy of the background quad is not recognised as it.
    Record(effect, true, &g == &quad_);
  }
  void DrawWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) override {
    Record(effect, false, &g == &quad_);
  }
  // Quad-range draws are not recorded.
  void DrawQuadRange(const gw::QuadListGeometry&, gw::effect::Effect*, uint32_t, uint32_t) override {}
  // Mesh draws are recorded as indexed and never as the background quad.
  void DrawMeshWithEffect(const gw::MeshGeometry&, gw::effect::Effect* effect) override { Record(effect, true, false); }
  void DrawNodeMeshes(const gw::NodeMeshGeometry&) override {}
  void DrawParticles(const gw::ParticleGeometry&) override {}
  void DrawTwoSidedMeshes(const gw::NodeMeshGeometry&) override {}
  void DrawFactorAlpha(gw::PreparedGeometry&, float) override {}
  gw::gfx::TexturePtr SceneTexture() const override { return scene; }
  const gw::MeshGeometry& BackgroundQuad() const override { return quad_; }
  uint32_t PictureWidth() const override { return width_; }
  uint32_t PictureHeight() const override { return height_; }
  void CreateDeviceObjects() override {}
  void PrepareDeviceState() override {}
  void ReleaseDeviceObjects() override {}
  void EndFrame(bool) override {}
  void DrawBackground(bool) override {}
  void UpdateFrame(float) override {}
  void SetScreenSize(unsigned, unsigned) override {}
  void SetPicturePosition(int) override {}
  bool CameraMotionEnabled() const override { return false; }
  void DrawOverlay(const gw::OverlayQuad&) override {}
  void DrawTextured(const gw::TexturedQuad&) override {}
  void DrawObjects(std::span<gw::SceneDrawable* const>, int) override {}
  bool AddAnimatedArea(std::vector<gw::TargetRect>&) override { return false; }
  void BeginSceneTexture() override {}
  gw::gfx::TexturePtr NextSceneTexture() override { return scene; }
  gw::gfx::TexturePtr EndSceneTexture(bool) override { return scene; }
  bool EnableCameraMotion(bool) override { return false; }
  bool NeedsSceneTexture() const override { return false; }
  void OnPictureChanged() override {}

 private:
  // With a null effect the draw is still recorded, with an empty technique and empty maps.
  void Record(gw::effect::Effect* effect, bool indexed, bool backgroundQuad) {
    Draw d;
    d.indexed = indexed;
    d.backgroundQuad = backgroundQuad;
    if (effect != nullptr) {
      if (const gw::effect::TechniqueDesc* t = effect->CurrentTechnique()) d.technique = t->name;
      // Walks every parameter in the effect's description: texture parameters go to `textures`,
      // every other type is read as floats.
      for (const gw::effect::ParamDesc& p : effect->Desc().params) {
        if (p.type == gw::effect::ParamType::kTexture) {
          d.textures[p.name] = effect->Texture(p.name);
        } else {
          const auto v = effect->Floats(p.name);
          // Copies the values now, so later changes to the effect do not change this record.
          d.floats[p.name].assign(v.begin(), v.end());
        }
      }
    }
    draws.push_back(std::move(d));
  }

  uint32_t width_, height_;
  // Default-constructed and never filled; only its address matters, for `BackgroundQuad` and the
  // identity check in the draw overrides.
  gw::MeshGeometry quad_;
};

}  // namespace areafxtest
