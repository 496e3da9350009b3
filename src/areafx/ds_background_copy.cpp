/*
 * Builds the picture-copy effect. The constructor sets the speed scale and keys the effect file in
 * the common resource module by kEffectNumber. Serialize reads the three copy fields ahead of the
 * common effect block. Each render turns the copy centre into a fraction of the picture size and
 * passes it to the effect as "offset" before the picture draw.
 */
#include "areafx/ds_background_copy.h"

#include "backgrounds/ds_abrender.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_BackgroundCopy::DS_BackgroundCopy() {
  speed.SetScale(1.0f, 0.0f);
  speed.Load(0);
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kEffectNumber));
}

DS_BackgroundCopy::DS_BackgroundCopy(const DS_BackgroundCopy& other)
    : DS_FX_Constructor(other), copyRect(other.copyRect), shiftDown(other.shiftDown), shiftRight(other.shiftRight) {}

DS_BackgroundCopy::~DS_BackgroundCopy() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_BackgroundCopy::Clone() const {
  return std::make_unique<DS_BackgroundCopy>(*this);
}

void DS_BackgroundCopy::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "copyRect", copyRect);
  gw::ArchiveLoad(ar, "shiftDown", shiftDown);
  gw::ArchiveLoad(ar, "shiftRight", shiftRight);
  SerializeFxBlock(ar);
}

gw::Vec2 DS_BackgroundCopy::Offset(uint32_t pictureWidth, uint32_t pictureHeight) const {
  // An unknown picture size (0) moves nothing rather than dividing by zero.
  auto part = [](int pixels, uint32_t size) {
    return size > 0 ? static_cast<float>(pixels) / static_cast<float>(size) : 0.0f;
  };
  gw::Vec2 o{part(copyRect.centerX.Value(), pictureWidth), part(copyRect.centerY.Value(), pictureHeight)};
  // Any non-zero switch adds a whole picture. Example: centre x 100 on a 400-pixel-wide picture
  // with shiftRight 1 gives 0.25 + 1 = 1.25.
  if (shiftRight.Value() != 0) o.x += 1.0f;
  if (shiftDown.Value() != 0) o.y += 1.0f;
  return o;
}

void DS_BackgroundCopy::RenderEffect(DS_ABRender& renderContext) {
  const gw::Vec2 o = Offset(renderContext.PictureWidth(), renderContext.PictureHeight());
  SetFloats("offset", {o.x, o.y});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_BackgroundCopy)
