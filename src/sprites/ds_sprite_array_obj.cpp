/*
 * Runs and draws the plain sprite array. It takes textures, frame durations and aspect from the
 * image's set, advances the sprites every frame, and steps through the set's frames by the
 * animation clock. It draws the quads with the current frame's texture. Static-geometry objects
 * rewrite their quads only when needed, and SheetRange gives the U range of the current sheet
 * cell.
 */
#include "sprites/ds_sprite_array_obj.h"

#include <utility>

#include "backgrounds/ds_abrender.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "sprites/ds_base_sprite_prop.h"

DS_SpriteArrayObj::DS_SpriteArrayObj(std::unique_ptr<DS_ABObj_Constructor> description, bool staticObject)
    : ParticleGeomArray(std::move(description)), staticObject_(staticObject) {
  // Textures are loaded first because aspect_, used below, comes from the set they are read from.
  LoadTextures();
  const DS_BaseSpriteProp& d = Props();
  SetSpriteAspect(d.sheet ? aspect_ * static_cast<float>(d.frameCount) : aspect_);
  OnSpriteCount(d.spriteCount.Value());
}

DS_SpriteArrayObj::~DS_SpriteArrayObj() = default;

void DS_SpriteArrayObj::LoadTextures() {
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return;
  const DS_BaseSpriteProp& d = Props();
  DS_DocResManager::TextureSetRef set =
      d.moduleImage == 1 ? store->GetModuleTextureSet(d.image) : store->GetTextureSet(d.image);
  // A missing set leaves the textures and sizes held before in place.
  if (set) {
    textures_ = set->textures;
    durations_ = set->frameDurations;
    width_ = set->width;
    height_ = set->height;
    aspect_ = set->aspect;
  }
  // Keeps the frame index inside the new texture list.
  if (currentFrame_ >= textures_.size()) currentFrame_ = 0;
  // Reset first so that an empty secondImage also drops the second texture held before.
  secondTexture_.reset();
  if (!d.secondImage.Name().empty()) {
    DS_DocResManager::TextureSetRef second = store->GetTextureSet(d.secondImage);
    if (second && !second->empty()) secondTexture_ = second->textures.front();
  }
}

void DS_SpriteArrayObj::PrepareDeviceObjects() {
  LoadTextures();
  EnsureBuffers();
}

const gw::gfx::TexturePtr& DS_SpriteArrayObj::CurrentTexture() const {
  static const gw::gfx::TexturePtr kNone;
  // Returns an empty handle when the frame index is out of range, so Render draws nothing.
  return currentFrame_ < textures_.size() ? textures_[currentFrame_] : kNone;
}

bool DS_SpriteArrayObj::StepSequence() {
  if (durations_.empty()) return false;
  const float p = Props().animationSpeed.Position();
  // Damaged sets may carry fewer durations than frames; the frame index follows the
  // durations, as the frames are counted by them.
  if (currentFrame_ >= durations_.size()) currentFrame_ = 0;
  // Example: durations {0.5, 0.25}, frame 0, last change at 1.0. At position 1.5 frame 1 starts,
  // and at 1.75 frame 0 comes again. A NaN difference never advances the frame.
  if (!(p - lastChangePosition_ >= durations_[currentFrame_])) return false;
  lastChangePosition_ = p;
  currentFrame_ = static_cast<uint32_t>((size_t{currentFrame_} + 1) % durations_.size());
  return true;
}

void DS_SpriteArrayObj::Update(float objectTime) {
  DS_BaseSpriteProp& d = Props();
  d.Clock(objectTime);
  d.animationSpeed.Advance(objectTime);
  PlaceAgainOncePictureKnown();
  for (Sprite& s : Sprites()) d.UpdateSprite(s);
  const bool changed = StepSequence();
  // A static-geometry object is written once so that it shows at all, then only when its
  // sequence frame changes.
  if (d.staticGeometry.Value() == 0 || changed || !filledOnce_) {
    FillVertices();
    filledOnce_ = true;
  }
}

void DS_SpriteArrayObj::SheetRange(float& uStart, float& uEnd) {
  const DS_BaseSpriteProp& d = Props();
  if (!d.sheet) return;
  // Advances one cell once more than 1 / frameRate seconds of sprite clock have passed. A clock
  // behind sheetClock_ means the clock was restarted.
  if (1.0f / d.frameRate < d.spriteClock - sheetClock_) {
    sheetFrame_ = d.NextFrame(sheetFrame_);
    sheetClock_ = d.spriteClock;
  } else if (sheetClock_ > d.spriteClock) {
    sheetClock_ = 0;  // the clock was restarted
  }
  const float n = static_cast<float>(d.frameCount == 0 ? 1 : d.frameCount);
  if (d.frameCount == 0) sheetFrame_ = 0;
  // Example: with 4 cells, frame 1 gives U from 0.25 to 0.5, and flipping swaps this to 0.5 ...
  // 0.25.
  uStart = static_cast<float>(sheetFrame_) / n;
  uEnd = static_cast<float>(sheetFrame_ + 1) / n;
  if (d.flipHorizontal.Value() != 0) std::swap(uStart, uEnd);
}

void DS_SpriteArrayObj::Render(DS_ABRender& renderContext) {
  const gw::gfx::TexturePtr& texture = CurrentTexture();
  // Nothing is drawn without a texture for the current frame or without drawable quads.
  if (!texture || Quads().quadCount == 0) return;
  gw::ParticleGeometry system;
  system.quads = Quads();
  system.quads.mesh.texture = texture;
  system.additive = Props().additive.Value();
  system.secondTexture = secondTexture_;
  renderContext.DrawParticles(system);
}
