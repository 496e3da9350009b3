/*
 * Pairs each class name, spelled as in the stream, with the registry that reads it and the C++
 * name of its direct base. The table is a constexpr array, so it is usable at compile time.
 * RegistryName turns a registry kind into its word for output.
 */
#pragma once
// Every class name the saver must be able to read, in registration order: 7 backgrounds,
// 1 slide class, 53 scene-object classes, each with its registry and its direct base. The
// names are spelled as the stream spells them ("FakeUndervater", "DS_PathAnimtion"
// included); each is also the C++ name of its class. The class-list test checks the
// registries against this table, and `glimwright-tool classes` shows the bases from it.
#include <array>
#include <string_view>

namespace gw {

// The three registries a class can belong to; each entry names exactly one.
enum class RegistryKind { kBackground, kSlide, kObject };

// One row of the table. All three fields are views of string literals, so the table needs no
// construction at run time.
struct RegisteredClassName {
  // UTF-16, like the ds_string class names read from the stream, so a name compares directly with
  // what was read.
  std::u16string_view name;
  RegistryKind registry;
  // A base may itself be in the table (DS_GhostConstructor to DS_FishConstructor to
  // DS_ParticleSystemCtrl) or not (DS_ABRender, DS_ParticleSystemCtrl). A base chain can therefore
  // be followed only as far as the table reaches.
  std::string_view base;  // the C++ name of the class's direct base
};

// The count 61 is fixed in the type: extra initializers fail to compile, and too few leave
// trailing rows with empty names. The slide class sits fifth, among the backgrounds, so rows of
// one kind are not contiguous; there are 7 + 1 + 53 rows in all.
inline constexpr std::array<RegisteredClassName, 61> kRegisteredClassNames = {{
    {u"DS_2D_Light", RegistryKind::kBackground, "DS_ABRender"},
    {u"DS_FlameLight", RegistryKind::kBackground, "DS_2D_Light"},
    {u"DS_GlassBallLight", RegistryKind::kBackground, "DS_2D_Light"},
    {u"DS_MatrixCodeLight", RegistryKind::kBackground, "DS_2D_Light"},
    {u"DS_SlideContainer", RegistryKind::kSlide, "DS_IOF_Item"},
    {u"FakeUndervater", RegistryKind::kBackground, "DS_2D_Light"},
    {u"FakeLake2D", RegistryKind::kBackground, "DS_2D_Light"},
    {u"DS_WaterRingLight", RegistryKind::kBackground, "DS_2D_Light"},
    {u"DS_GodRayConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_SparkleConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_FlowConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_FishConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_GhostConstructor", RegistryKind::kObject, "DS_FishConstructor"},
    {u"DS_FogConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_LightingConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_GrassConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_RainConstructor", RegistryKind::kObject, "DS_FlowConstructor"},
    {u"DS_StatObjConstructor", RegistryKind::kObject, "DS_ParticleSystemCtrl"},
    {u"DS_FlowerConstructor", RegistryKind::kObject, "DS_StatObjConstructor"},
    {u"DS_BirdConstructor", RegistryKind::kObject, "DS_FishConstructor"},
    {u"DS_DischargeConstructor", RegistryKind::kObject, "DS_StatObjConstructor"},
    {u"DS_DischargeFXConstructor", RegistryKind::kObject, "DS_GlowEffectCtrl"},
    {u"DS_ButterflyConstructor", RegistryKind::kObject, "DS_3D_Obj_Ctrl"},
    {u"DS_ClockConstructor", RegistryKind::kObject, "DS_3D_Obj_Ctrl"},
    {u"DS_Bling", RegistryKind::kObject, "DS_AirBrush"},
    {u"DS_CustomAirBrush", RegistryKind::kObject, "DS_AirBrush"},
    {u"DS_TwinklingStars", RegistryKind::kObject, "DS_AirBrush"},
    {u"DS_Aurora", RegistryKind::kObject, "DS_AirBrush"},
    {u"DS_BackgroundCopy", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_WavesFX", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_LightFX", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_PatternBrush", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_PatternBrushC", RegistryKind::kObject, "DS_PatternBrush"},
    {u"DS_WaterFX", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_MoveFX", RegistryKind::kObject, "DS_DirectionBased"},
    {u"DS_FireFX", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_ExpandFX", RegistryKind::kObject, "DS_CentralBased"},
    {u"DS_RadialWaveFX", RegistryKind::kObject, "DS_CentralBased"},
    {u"DS_RotationFX", RegistryKind::kObject, "DS_CentralBased"},
    {u"DS_WaterfallFX", RegistryKind::kObject, "DS_DirectionBased"},
    {u"DS_BendFX", RegistryKind::kObject, "DS_CentralBased"},
    {u"DS_LightFX_II", RegistryKind::kObject, "DS_FX_Constructor"},
    {u"DS_CloudFX", RegistryKind::kObject, "DS_DirectionBased"},
    {u"DS_PerspectiveFX", RegistryKind::kObject, "DS_LineBased"},
    {u"DS_AnimatedFont", RegistryKind::kObject, "DS_StaticGenerator"},
    {u"DS_ExplosionConstructor", RegistryKind::kObject, "DS_StatBaseFXCtrl"},
    {u"DS_FallingStars", RegistryKind::kObject, "DS_ParticleRctRgnGenerator"},
    {u"DS_FireworkSimple", RegistryKind::kObject, "DS_Firework"},
    {u"DS_LightningGN", RegistryKind::kObject, "DS_StringGenerator"},
    {u"DS_Plant", RegistryKind::kObject, "DS_SingleRectGN"},
    {u"DS_RadialRays", RegistryKind::kObject, "DS_StaticGenerator"},
    {u"DS_Smoke", RegistryKind::kObject, "DS_ParticleOriginGenerator"},
    {u"DS_StaticAnimation", RegistryKind::kObject, "DS_SingleRectGN"},
    {u"DS_BrownAnimation", RegistryKind::kObject, "DS_ParticleRctRgnGenerator"},
    {u"DS_PathAnimtion", RegistryKind::kObject, "DS_PathGenerator"},
    {u"DS_StaticTextConstructor", RegistryKind::kObject, "DS_StatBaseFXCtrl"},
    {u"DS_ScrollingTextConstructor", RegistryKind::kObject, "DS_StaticTextConstructor"},
    {u"DS_TextLinkConstructor", RegistryKind::kObject, "DS_StaticTextConstructor"},
    {u"DS_3D_in_2D_array_Constructor", RegistryKind::kObject, "DS_ABObj_Constructor"},
    {u"DS_MP3_Constructor", RegistryKind::kObject, "DS_Sound_Ctrl"},
    {u"DS_WAV_Constructor", RegistryKind::kObject, "DS_Sound_Ctrl"},
}};

// "background", "slide" or "object".
constexpr std::string_view RegistryName(RegistryKind kind) {
  switch (kind) {
    case RegistryKind::kBackground: return "background";
    case RegistryKind::kSlide: return "slide";
    case RegistryKind::kObject: return "object";
  }
  // Reached only for a value outside the three enumerators, such as one produced by a cast, which
  // gets an empty view.
  return "";
}

}  // namespace gw
