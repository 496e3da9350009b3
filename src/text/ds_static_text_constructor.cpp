/*
 * Builds and serialises the static text's description, and at run time takes its finished picture
 * from the store and draws the single sprite itself. The constructor points effectFile at the
 * built-in text effect. SerializeTextFields holds the field layout: Serialize calls it directly,
 * and SerializeTextBlock calls it when a subclass nests this block inside its own. LoadEffect
 * resolves the picture by imageGuid, and ApplyEffect draws the sprite quads with that picture.
 */
#include "text/ds_static_text_constructor.h"

#include "areafx/new_guid.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/ds_file_link3.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "sprites/particle_geom_array.h"

DS_StaticTextConstructor::DS_StaticTextConstructor() : imageGuid(gw::NewGuid()) {
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kTextEffect));
  Timeline().fadeStyle.Load(1);
}

DS_StaticTextConstructor::DS_StaticTextConstructor(const DS_StaticTextConstructor& other)
    : DS_StatBaseFXCtrl(other),
      extra1(other.extra1),
      extra2(other.extra2),
      text(other.text),
      font(other.font),
      imageGuid(other.imageGuid),
      imageName(other.imageName),
      imageFlag(other.imageFlag),
      textTexture(other.textTexture) {}

DS_StaticTextConstructor::~DS_StaticTextConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_StaticTextConstructor::Clone() const {
  return std::make_unique<DS_StaticTextConstructor>(*this);
}

void DS_StaticTextConstructor::Serialize(gw::Archive& ar, uint32_t version) { SerializeTextFields(ar, version); }

void DS_StaticTextConstructor::SerializeTextBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "staticText", u"DS_StaticTextConstructor", kTextBlockVersion,
                [this, &ar](uint32_t version) { SerializeTextFields(ar, version); });
}

void DS_StaticTextConstructor::SerializeTextFields(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "extra1", extra1);
  gw::ArchiveLoad(ar, "extra2", extra2);
  gw::ArchiveLoad(ar, "text", text);
  gw::ArchiveFont(ar, "font", font);
  // Fade-in, fade-out, visible and hidden time in milliseconds (oldest layout only).
  uint32_t legacy[4] = {0, 0, 0, 0};
  // Only reading takes this path, because the current version written is 3.
  const bool legacyTiming = ar.IsReading() && version < 2;
  if (legacyTiming) {
    ar.BeginRecord("legacyTiming");
    ar.UInt32("fadeIn", legacy[0]);
    ar.UInt32("fadeOut", legacy[1]);
    ar.UInt32("visible", legacy[2]);
    ar.UInt32("hidden", legacy[3]);
    ar.EndRecord();
  }
  // Streams of versions 1 and 2 keep the GUID that the constructor made for the new object.
  if (version > 2) {
    ar.GuidString("imageGuid", imageGuid);
    ar.String("imageName", imageName);
    ar.Bool8("imageFlag", imageFlag);
  }
  // The base block comes before the legacy timings are applied, because it loads the timeline that
  // those timings then overwrite.
  SerializeStatFxBlock(ar);
  if (!legacyTiming) return;
  // The timeline was read with the base block; the old timings replace it.
  DS_TimeLineControl& t = Timeline();
  // A visible time of 0 sets mode 0 and leaves the rest of the timeline as it was read.
  if (legacy[2] == 0) {
    t.mode.Set(0);
    return;
  }
  // Milliseconds are divided by 10 in integers, so 2500 becomes 250; setting minimum and maximum
  // to the same value gives a fixed duration.
  t.hiddenDuration.maximum.Set(legacy[3] / 10);
  t.hiddenDuration.minimum.Set(legacy[3] / 10);
  t.visibleDuration.maximum.Set(legacy[2] / 10);
  t.visibleDuration.minimum.Set(legacy[2] / 10);
  if (t.fadeIn.Value() != legacy[0] / 10) t.fadeIn.Set(legacy[0] / 10);
  if (t.fadeOut.Value() != legacy[1] / 10) t.fadeOut.Set(legacy[1] / 10);
}

void DS_StaticTextConstructor::LoadEffect() {
  DS_StatBaseFXCtrl::LoadEffect();
  DS_DocResManager* store = CurrentResourceStore();
  // With no store or no such image the picture is null, and ApplyEffect then draws nothing.
  textTexture = store != nullptr ? store->GetImageTexture(imageGuid).texture : nullptr;
}

void DS_StaticTextConstructor::InitSprite(Sprite& s) { UpdateSprite(s); }

void DS_StaticTextConstructor::UpdateSprite(Sprite& s) {
  s.position = position.Value();
  // Width 101 gives a half width of 50.5, unlike the integer halves used by the text link's hit
  // test.
  s.halfWidth = static_cast<float>(width.Value()) * 0.5f;
  s.halfHeight = static_cast<float>(height.Value()) * 0.5f;
  s.axisU = {1, 0, 0};
  s.axisV = {0, 1, 0};
  SpriteColor(s);
}

bool DS_StaticTextConstructor::ApplyEffect(DS_ABRender& renderContext, ParticleGeomArray& sprites) {
  gw::effect::Effect* fx = Effect().get();
  // An empty sprite array draws nothing.
  if (fx == nullptr || textTexture == nullptr || sprites.Quads().quadCount == 0) return false;
  fx->SetTechnique("CommonVretexColor");
  fx->SetTexture("Texture1", textTexture);
  gw::MeshGeometry mesh = sprites.Quads().mesh;
  // Two triangles per quad, so 3 quads give 6 primitives.
  mesh.primitiveCount = 2 * sprites.Quads().quadCount;
  renderContext.DrawMeshWithEffect(mesh, fx);
  return false;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_StaticTextConstructor)
