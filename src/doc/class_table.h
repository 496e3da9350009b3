/*
 * Lists, as constant data, each class name the stream can carry and which of the three registries
 * must resolve it, so that registry contents can be checked against one table. Each entry pairs a
 * UTF-16 name, compared code unit by code unit as ClassRegistry compares names, with a
 * RegistryKind. The table only states expectations; nothing here registers a class.
 */
#pragma once
// Every class name the saver must be able to read, with the registry it belongs to, in
// registration order: 7 backgrounds, 1 slide class, 53 scene-object classes. The names are
// spelled as the stream spells them ("FakeUndervater", "DS_PathAnimtion" included). Once the
// classes exist, a test checks that each is found in its own registry and in no other.
#include <array>
#include <string_view>

namespace gw {

// One enumerator per registry a name can belong to. kBackground has the value zero, which matters
// for any entry left unset (see the table's size).
enum class RegistryKind { kBackground, kSlide, kObject };

struct RegisteredClassName {
  // Always a string literal, so the view stays valid for the whole program. The spelling must
  // match the stream exactly, including case.
  std::u16string_view name;
  RegistryKind registry;
};

// The size 61 must equal the number of entries. With more entries the code does not compile; with
// fewer, the trailing elements are value-initialized to an empty name and kBackground. Entries are
// not grouped by registry: DS_SlideContainer sits fifth, among the background names, following
// registration order.
inline constexpr std::array<RegisteredClassName, 61> kRegisteredClassNames = {{
    {u"DS_2D_Light", RegistryKind::kBackground},
    {u"DS_FlameLight", RegistryKind::kBackground},
    {u"DS_GlassBallLight", RegistryKind::kBackground},
    {u"DS_MatrixCodeLight", RegistryKind::kBackground},
    {u"DS_SlideContainer", RegistryKind::kSlide},
    {u"FakeUndervater", RegistryKind::kBackground},
    {u"FakeLake2D", RegistryKind::kBackground},
    {u"DS_WaterRingLight", RegistryKind::kBackground},
    {u"DS_GodRayConstructor", RegistryKind::kObject},
    {u"DS_SparkleConstructor", RegistryKind::kObject},
    {u"DS_FlowConstructor", RegistryKind::kObject},
    {u"DS_FishConstructor", RegistryKind::kObject},
    {u"DS_GhostConstructor", RegistryKind::kObject},
    {u"DS_FogConstructor", RegistryKind::kObject},
    {u"DS_LightingConstructor", RegistryKind::kObject},
    {u"DS_GrassConstructor", RegistryKind::kObject},
    {u"DS_RainConstructor", RegistryKind::kObject},
    {u"DS_StatObjConstructor", RegistryKind::kObject},
    {u"DS_FlowerConstructor", RegistryKind::kObject},
    {u"DS_BirdConstructor", RegistryKind::kObject},
    {u"DS_DischargeConstructor", RegistryKind::kObject},
    {u"DS_DischargeFXConstructor", RegistryKind::kObject},
    {u"DS_ButterflyConstructor", RegistryKind::kObject},
    {u"DS_ClockConstructor", RegistryKind::kObject},
    {u"DS_Bling", RegistryKind::kObject},
    {u"DS_CustomAirBrush", RegistryKind::kObject},
    {u"DS_TwinklingStars", RegistryKind::kObject},
    {u"DS_Aurora", RegistryKind::kObject},
    {u"DS_BackgroundCopy", RegistryKind::kObject},
    {u"DS_WavesFX", RegistryKind::kObject},
    {u"DS_LightFX", RegistryKind::kObject},
    {u"DS_PatternBrush", RegistryKind::kObject},
    {u"DS_PatternBrushC", RegistryKind::kObject},
    {u"DS_WaterFX", RegistryKind::kObject},
    {u"DS_MoveFX", RegistryKind::kObject},
    {u"DS_FireFX", RegistryKind::kObject},
    {u"DS_ExpandFX", RegistryKind::kObject},
    {u"DS_RadialWaveFX", RegistryKind::kObject},
    {u"DS_RotationFX", RegistryKind::kObject},
    {u"DS_WaterfallFX", RegistryKind::kObject},
    {u"DS_BendFX", RegistryKind::kObject},
    {u"DS_LightFX_II", RegistryKind::kObject},
    {u"DS_CloudFX", RegistryKind::kObject},
    {u"DS_PerspectiveFX", RegistryKind::kObject},
    {u"DS_AnimatedFont", RegistryKind::kObject},
    {u"DS_ExplosionConstructor", RegistryKind::kObject},
    {u"DS_FallingStars", RegistryKind::kObject},
    {u"DS_FireworkSimple", RegistryKind::kObject},
    {u"DS_LightningGN", RegistryKind::kObject},
    {u"DS_Plant", RegistryKind::kObject},
    {u"DS_RadialRays", RegistryKind::kObject},
    {u"DS_Smoke", RegistryKind::kObject},
    {u"DS_StaticAnimation", RegistryKind::kObject},
    {u"DS_BrownAnimation", RegistryKind::kObject},
    {u"DS_PathAnimtion", RegistryKind::kObject},
    {u"DS_StaticTextConstructor", RegistryKind::kObject},
    {u"DS_ScrollingTextConstructor", RegistryKind::kObject},
    {u"DS_TextLinkConstructor", RegistryKind::kObject},
    {u"DS_3D_in_2D_array_Constructor", RegistryKind::kObject},
    {u"DS_MP3_Constructor", RegistryKind::kObject},
    {u"DS_WAV_Constructor", RegistryKind::kObject},
}};

}  // namespace gw
