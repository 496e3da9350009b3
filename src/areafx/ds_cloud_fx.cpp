/*
 * Implements the cloud effect. Serialize reads the colours, the two image links, the density
 * values and a perspective record ahead of the direction block. BindResources takes the cloud
 * picture's frames, binds the base and builds the region grid. RenderEffect sets the textures,
 * scale, colours, scroll, perspective and the mask shift, and then draws the region. The mask
 * shift is computed while the mesh is built, so the mesh must be built before drawing.
 */
#include "areafx/ds_cloud_fx.h"

#include "areafx/kind_defaults.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_CloudFX::DS_CloudFX() {
  gw::areafx::SetDefault(speed, 0, 0.001f);
  maskScale.SetScale(0.008f, 0.0f);
}

DS_CloudFX::DS_CloudFX(const DS_CloudFX& other)
    : DS_DirectionBased(other),
      lightColor(other.lightColor),
      shadeColor(other.shadeColor),
      cloudImage(other.cloudImage),
      secondImage(other.secondImage),
      threshold(other.threshold),
      density(other.density),
      perspective(other.perspective),
      frames_(other.frames_),
      frameDurations_(other.frameDurations_),
      frame_(other.frame_),
      maskShift_(other.maskShift_) {}

DS_CloudFX::~DS_CloudFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_CloudFX::Clone() const { return std::make_unique<DS_CloudFX>(*this); }

void DS_CloudFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "lightColor", lightColor);
  gw::ArchiveLoad(ar, "shadeColor", shadeColor);
  cloudImage.Serialize(ar, "cloudImage");
  secondImage.Serialize(ar, "secondImage");
  gw::ArchiveSet(ar, "threshold", threshold);
  gw::ArchiveSet(ar, "density", density);
  ar.BeginRecord("perspective");
  gw::ArchiveSet(ar, "depthScale", perspective.depthScale);
  gw::ArchiveSet(ar, "height", perspective.height);
  gw::ArchiveSet(ar, "drift", perspective.drift);
  gw::ArchiveLoad(ar, "mirror", perspective.mirror);
  gw::ArchiveSet(ar, "unused1", perspective.unused1);
  gw::ArchiveSet(ar, "unused2", perspective.unused2);
  ar.EndRecord();
  SerializeDirectionBlock(ar);
}

void DS_CloudFX::BindResources(const gw::PaintSurface* surface) {
  TextureSet set = gw::areafx::TextureSetOf(cloudImage);
  frames_ = std::move(set.textures);
  frameDurations_ = std::move(set.frameDurations);
  // The index restarts at 0 on every binding, so it never points past a freshly loaded and
  // possibly shorter frame list.
  frame_ = 0;
  DS_DirectionBased::BindResources(surface);
  MakeRegionGrid(2);
  BuildRegionMesh();
}

void DS_CloudFX::BuildRegionMesh() {
  const gw::Vec2 size = ViewPictureSize(nullptr);
  const D3DXVECTOR3& c0 = region.corner[0].Value();
  const D3DXVECTOR3& c2 = region.corner[2].Value();
  const D3DXVECTOR3& c3 = region.corner[3].Value();
  // Example: corner 0 at x 100 and corner 2 at x 300 on an 800-pixel-wide picture give width 0.25
  // and offset 0.125. The vertical pair uses corners 2 and 3.
  maskShift_ = {(c2.x - c0.x) / size.x, c0.x / size.x, (c3.y - c2.y) / size.y, c0.y / size.y};
  // The shift is stored even when there are no mesh vertices, so rendering still has it.
  if (!regionMesh_.vertices) return;
  const gw::Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  FillRegionGrid(uv);
}

std::array<float, 3> DS_CloudFX::PerspectiveTransform() const {
  const float z = perspective.depthScale.Scaled(), h = perspective.height.Scaled();
  // Example: depthScale 2 and height 0.5 give (0.5, 1.25, 0.5).
  return {(z - 1) / z, h / z + 1, h};
}

void DS_CloudFX::RenderEffect(DS_ABRender& renderContext) {
  const float s = maskScale.Scaled();
  SetTexture("Mask", mask_);
  // With no frames, or an index past the list, no background texture is bound.
  SetTexture("Background", frame_ < frames_.size() ? frames_[frame_] : nullptr);
  // Our own addition: the scene, for the technique that re-draws the whole picture.
  SetTexture("SceneTex", renderContext.SceneTexture());
  SetFloats("Scale", {PictureAspect(renderContext) / s, 1 / s});
  SetFloats("Threshold", {threshold.Scaled()});
  SetFloats("Density", {density.Scaled()});
  const D3DXVECTOR3 k1 = lightColor.ToShader(), k2 = shadeColor.ToShader();
  SetFloats("ColorK1", {k1.x, k1.y, k1.z});
  SetFloats("ColorK2", {k2.x, k2.y, k2.z});
  const float p = speed.Position();
  // The scroll runs against Direction and grows with the speed clock's position.
  SetFloats("Velocity", {-Direction().x * p, -Direction().y * p});
  SetFloats("mask_tex_shift", {maskShift_[0], maskShift_[1], maskShift_[2], maskShift_[3]});
  const auto pt = PerspectiveTransform();
  SetFloats("PX_Transform", {pt[0]});
  SetFloats("PY_TransformH", {pt[1]});
  SetFloats("PY_TransformZ", {pt[2]});
  const bool mirror = perspective.mirror.Value() != 0;
  // Mirroring flips the vertical step and adds one unit of shift; the drift is sent negated.
  SetFloats("tex_shift", {1, mirror ? -1.0f : 1.0f, -perspective.drift.Scaled(), mirror ? 1.0f : 0.0f});
  DrawRegionEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_CloudFX)
