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
  if (store != nullptr) surface_ = store->GetPaintSurface(surfaceKey_);
}

void DS_GlowingObj::PrepareDeviceObjects() {
  Glow().LoadEffect();
  AcquireSurface();
  EnsureBuffers();
}

void DS_GlowingObj::Update(float objectTime) {
  DS_GlowEffectCtrl& d = Glow();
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

void DS_GlowingObj::Render(DS_ABRender& renderContext) {
  DS_GlowEffectCtrl& d = Glow();
  gw::effect::Effect* fx = d.Effect().get();
  const gw::gfx::TexturePtr& sprite = d.SpriteTexture();
  if (fx == nullptr || !sprite || Quads().quadCount == 0) return;
  const gw::MeshGeometry mesh = SpriteMesh();

  float intensity = Intensity();
  if (!(intensity > 0)) intensity = 0;
  const float k = intensity * d.glowAmount.Scaled();
  const D3DXVECTOR3 c = d.glowColor.ToShader();
  const float blend[4] = {c.x, c.y, c.z, k};

  // 1. Halo into the surface.
  gw::gfx::Device* device = gw::CurrentDevice();
  const gw::gfx::TexturePtr& halo = d.HaloTexture() ? d.HaloTexture() : sprite;
  bool haloDrawn = false;
  if (device != nullptr && surface_ && surface_->IsValid() && k > 0) {
    const gw::gfx::TexturePtr previous = device->RenderTarget();
    const gw::gfx::TexturePtr& target = surface_->Current();
    if (device->SetRenderTarget(target)) {
      fx->SetTexture("Texture1", halo);
      fx->SetTechnique("Blend_Max");
      renderContext.PushTarget(target, 3);
      device->Clear(gw::gfx::kClearTarget, 0x00000000);
      renderContext.DrawMeshWithEffect(mesh, fx);
      device->SetRenderTarget(previous);
      renderContext.PopTarget();
      haloDrawn = true;
    }
  }
  // 2. The glow over the scene.
  if (haloDrawn) {
    fx->SetTechnique(d.additive.Value() == 1 ? "Blend_Screen" : "Blend_Normal");
    fx->SetFloatArray("BlendColor", blend, 4);
    fx->SetTexture("Texture1", renderContext.SceneTexture());
    fx->SetTexture("Texture2", surface_->Current());
    renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
  }
  // 3. The sprites on top.
  fx->SetTechnique("Common");
  fx->SetTexture("Texture1", sprite);
  renderContext.DrawMeshWithEffect(mesh, fx);
}
