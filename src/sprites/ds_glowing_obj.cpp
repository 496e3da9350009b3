/*
 * Draws glowing sprites in up to three passes and keeps the paint surface their halo is drawn
 * into. The constructor makes the sprites, loads the effect and textures, and takes a surface
 * under a new GUID; PrepareDeviceObjects repeats those loads. Update advances the sprites each
 * frame. Render uses CanGlow to choose between the full glow and the sprites alone.
 */
#include "sprites/ds_glowing_obj.h"

#include <utility>

#include "areafx/new_guid.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "sprites/ds_glow_effect_ctrl.h"

DS_GlowingObj::DS_GlowingObj(std::unique_ptr<DS_ABObj_Constructor> description)
    : ParticleGeomArray(std::move(description)), surfaceKey_(gw::NewGuid()) {
  DS_GlowEffectCtrl& d = Glow();
  OnSpriteCount(d.spriteCount.Value());
  d.LoadEffect();
  AcquireSurface();
}

DS_GlowingObj::~DS_GlowingObj() = default;

DS_GlowEffectCtrl& DS_GlowingObj::Glow() const { return static_cast<DS_GlowEffectCtrl&>(Props()); }

void DS_GlowingObj::AcquireSurface() {
  DS_DocResManager* store = CurrentResourceStore();
  // Without a store, the surface held so far is kept.
  if (store != nullptr) surface_ = store->GetPaintSurface(surfaceKey_);
}

void DS_GlowingObj::PrepareDeviceObjects() {
  Glow().LoadEffect();
  AcquireSurface();
  EnsureBuffers();
}

void DS_GlowingObj::Update(float objectTime) {
  DS_GlowEffectCtrl& d = Glow();
  // The hook comes first, before the clocks and the sprites move.
  d.FrameHook();
  d.Clock(objectTime);
  d.animationSpeed.Advance(objectTime);
  PlaceAgainOncePictureKnown();
  for (Sprite& s : Sprites()) d.UpdateSprite(s);
  FillVertices();
}

gw::MeshGeometry DS_GlowingObj::SpriteMesh() const {
  gw::MeshGeometry mesh = Quads().mesh;
  mesh.primitiveCount = 2 * Quads().quadCount;
  return mesh;
}

bool DS_GlowingObj::CanGlow() const {
  const DS_GlowEffectCtrl& d = Glow();
  return d.Effect() && d.SpriteTexture() && surface_ && surface_->IsValid() && gw::CurrentDevice() != nullptr;
}

bool DS_GlowingObj::NeedsSceneTexture() const { return IsVisible() && CanGlow(); }

void DS_GlowingObj::Render(DS_ABRender& renderContext) {
  DS_GlowEffectCtrl& d = Glow();
  gw::effect::Effect* fx = d.Effect().get();
  const gw::gfx::TexturePtr& sprite = d.SpriteTexture();
  if (fx == nullptr || !sprite) return;
  const gw::MeshGeometry mesh = SpriteMesh();
  const bool sprites = Quads().quadCount > 0;

  if (CanGlow()) {
    float intensity = Intensity();
    // A negative or NaN intensity counts as zero.
    if (!(intensity > 0)) intensity = 0;
    // Example: intensity 0.5 and glowAmount 100 x 0.01 = 1.0 give k = 0.5, which becomes the
    // glow's alpha in BlendColor.
    float k = intensity * d.glowAmount.Scaled();
    // 1. Halo into the surface (only when there is something to glow).
    gw::gfx::Device& device = *gw::CurrentDevice();
    const gw::gfx::TexturePtr& target = surface_->Current();
    bool haloDrawn = false;
    if (sprites && k > 0) {
      // The previous target is kept so it can be restored after the halo pass.
      const gw::gfx::TexturePtr previous = device.RenderTarget();
      if (device.SetRenderTarget(target)) {
        // Blend_Max keeps the brightest value where halos overlap. The sprite texture stands in
        // when there is no halo texture.
        fx->SetTexture("Texture1", d.HaloTexture() ? d.HaloTexture() : sprite);
        fx->SetTechnique("Blend_Max");
        renderContext.PushTarget(target, 3);
        device.Clear(gw::gfx::kClearTarget, 0x00000000);
        renderContext.DrawMeshWithEffect(mesh, fx);
        device.SetRenderTarget(previous);
        renderContext.PopTarget();
        surface_->MarkPainted();
        haloDrawn = true;
      }
    }
    // When no halo was drawn, the glow weight is set to zero instead of skipping the pass.
    if (!haloDrawn) k = 0;
    // 2. The glow over the scene. This object reads the scene, so this pass lays the
    // scene down whether or not there is any glow.
    const D3DXVECTOR3 c = d.glowColor.ToShader();
    const float blend[4] = {c.x, c.y, c.z, k};
    fx->SetTechnique(d.additive.Value() == 1 ? "Blend_Screen" : "Blend_Normal");
    fx->SetFloatArray("BlendColor", blend, 4);
    fx->SetTexture("Texture1", renderContext.SceneTexture());
    fx->SetTexture("Texture2", target);
    // The scene goes in Texture1 and the halo surface in Texture2. This full-screen quad also
    // redraws the scene itself.
    renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
  }
  // 3. The sprites on top.
  if (!sprites) return;
  // The sprites come last, with their own picture, over the scene and the glow.
  fx->SetTechnique("Common");
  fx->SetTexture("Texture1", sprite);
  renderContext.DrawMeshWithEffect(mesh, fx);
}
