#pragma once
// The run-time object of fish, birds, static objects and the sprite effects: the sprite
// array with its animated texture. Every frame it advances the description's sprite clock
// and animation clock, moves every sprite (UpdateSprite), steps an image sequence and
// rewrites the quads; it draws them all with one indexed draw (two with a second texture)
// through the renderer's DrawParticles.
//
// Two kinds of frame animation:
//   - an image sequence (the image's texture set has frame durations): the frame moves on
//     when the description's animationSpeed position has gone one duration past the last
//     change, at most one frame per update;
//   - a sheet (`sheet`): one texture with frameCount frames side by side; every sprite
//     shows the same frame, which moves on at frameRate frames per second of sprite clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/resources.h"
#include "sprites/particle_geom_array.h"

class DS_SpriteArrayObj : public ParticleGeomArray {
 public:
  // `description` must be a DS_BaseSpriteProp. Takes the image's textures from the
  // current store, then makes the sprites for the description's count. `staticObject`
  // marks the array of a static object (nothing reads it).
  explicit DS_SpriteArrayObj(std::unique_ptr<DS_ABObj_Constructor> description, bool staticObject = false);
  ~DS_SpriteArrayObj() override;

  // DrawParticles with the current frame; nothing when the image gave no texture.
  void Render(DS_ABRender& renderContext) override;
  void Update(float objectTime) override;
  // Textures again from the store, and buffers when there are none yet.
  void PrepareDeviceObjects() override;

  // ---- Animated texture ----
  size_t FrameCount() const { return textures_.size(); }
  uint32_t CurrentFrame() const { return currentFrame_; }
  const gw::gfx::TexturePtr& CurrentTexture() const;
  const gw::gfx::TexturePtr& SecondTexture() const { return secondTexture_; }
  // The sheet frame every sprite shows.
  uint32_t SheetFrame() const { return sheetFrame_; }
  bool IsStaticObject() const { return staticObject_; }

 protected:
  void SheetRange(float& uStart, float& uEnd) override;

 private:
  void LoadTextures();
  // The sequence step; answers whether the frame changed.
  bool StepSequence();

  // Copied from the image's texture set.
  std::vector<gw::gfx::TexturePtr> textures_;
  std::vector<float> durations_;
  uint32_t width_ = 0, height_ = 0;
  float aspect_ = 1.0f;
  uint32_t currentFrame_ = 0;
  float lastChangePosition_ = 0;  // animationSpeed position at the latest frame change

  gw::gfx::TexturePtr secondTexture_;
  uint32_t sheetFrame_ = 0;
  float sheetClock_ = 0;  // sprite clock at the latest sheet-frame change
  bool staticObject_ = false;
  bool filledOnce_ = false;
};
