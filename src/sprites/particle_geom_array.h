#pragma once
// The run-time base of every sprite array: the sprites of a sprite description, one quad
// each in a vertex buffer (position, colour, texture; 24 bytes a vertex) with a 16-bit
// index buffer, drawn as one indexed triangle list.
//
//   sprite k: vertices 4k .. 4k+3, triangles (4k, 4k+1, 4k+2) and (4k+2, 4k+1, 4k+3)
//
//        4k+1 ------- 4k+3        c0 = position - halfWidth U - halfHeight V
//          |  \         |         4k   = c0 + 2 halfHeight V
//          |     \      |  V      4k+1 = c0
//          |        \   |  |      4k+2 = c0 + 2 halfWidth U + 2 halfHeight V
//        4k -------- 4k+2  v      4k+3 = c0 + 2 halfWidth U
//                 U ->
//
// A control on the description's spriteCount keeps the buffers and the sprite list in
// step: a larger count adds sprites (placed by the description's InitSprite), a smaller
// one keeps the surplus sprites, which go on being updated but are not drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "objects/ds_abobj.h"
#include "params/ds_fun_light_ctrl.h"
#include "sprites/sprite.h"

class DS_BaseSpriteProp;

class ParticleGeomArray : public DS_ABObj {
 public:
  // Sprites whose quads cover more than this many pictures in one frame are not drawn, so
  // that a show cannot make a single frame take seconds.
  static constexpr float kMaxCoverage = 64.0f;

  ~ParticleGeomArray() override;

  void Signal(int32_t code, int32_t arg) override {}
  // The description's placement range from the picture size.
  void FitToPicture() override;
  // The description's hit test with the point as floats.
  bool HitTest(const POINT& point) const override;
  // The timeline restarts; every sprite's change, wait and edge-control times go to 0.
  void Restart() override;
  // The axis-aligned box of every sprite's quad, in list order; answers false.
  bool CollectBounds(std::vector<gw::PictureRect>& rectangles) const override;

  // The count control: buffers for n sprites and new sprites up to n (n = 0: nothing).
  void OnSpriteCount(unsigned n);

  const std::vector<Sprite>& Sprites() const { return sprites_; }
  std::vector<Sprite>& Sprites() { return sprites_; }
  // The quads and how many of them the latest vertex fill made drawable.
  const gw::QuadListGeometry& Quads() const { return quads_; }
  // The aspect (height / width of one frame) new sprites get.
  float SpriteAspect() const { return spriteAspect_; }

 protected:
  // `description` must be a DS_BaseSpriteProp (a clone made for this object). The count
  // control is attached here; the owner runs it once (OnSpriteCount) when the sprites'
  // aspect is known.
  explicit ParticleGeomArray(std::unique_ptr<DS_ABObj_Constructor> description);

  DS_BaseSpriteProp& Props() const { return props_; }
  void SetSpriteAspect(float aspect) { spriteAspect_ = aspect; }
  // Buffers for the description's current count when there are none yet (after creation
  // without a device).
  void EnsureBuffers();
  // Writes the quads of the first spriteCount sprites and makes the first SpriteCount() of
  // them drawable. Nothing when the buffer does not hold exactly four vertices per counted
  // sprite or cannot be locked.
  void FillVertices();
  // The texture u range of the sprite about to be written; kinds with sheets of frames
  // replace it. Called once per drawn sprite, in list order.
  virtual void SheetRange(float& uStart, float& uEnd) {}
  // Sprites placed before the picture size was known are placed again at the first
  // update that knows it (the slide makes its objects before its view is set up).
  void PlaceAgainOncePictureKnown();

 private:
  // The count the buffers, the list and the vertex fill follow: the value of spriteCount,
  // at most kMaxSprites. The description's SpriteCount() only limits how many are drawn.
  uint32_t CountedSprites() const;
  bool MakeBuffers(uint32_t n);
  Sprite NewSprite();

  DS_BaseSpriteProp& props_;
  std::vector<Sprite> sprites_;
  gw::QuadListGeometry quads_;
  uint32_t bufferedSprites_ = 0;  // sprites the vertex buffer holds quads for
  float spriteAspect_ = 1.0f;
  bool placedWithoutPicture_ = false;
  DS_FunLightCtrl<unsigned, ParticleGeomArray> countControl_;
};
