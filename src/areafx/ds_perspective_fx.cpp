/*
 * Tilts the picture inside the mask about a line through the centre. BindResources computes the
 * lines and then builds a region grid and mesh. RenderEffect sends the line parameters and two
 * amplitudes from ComputeAmplitudes, then draws over the region. ComputeAmplitudes is static and
 * pure, so it can be evaluated apart from any rendering. The speed starts at 0, with no effect
 * link set here.
 */
#include "areafx/ds_perspective_fx.h"

#include <cmath>

#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_PerspectiveFX::DS_PerspectiveFX() {
  speed.SetScale(0.02f, 0.0f);
  speed.Load(0);
}

DS_PerspectiveFX::DS_PerspectiveFX(const DS_PerspectiveFX& other)
    : DS_LineBased(other), depth(other.depth), swing(other.swing), swingStyle(other.swingStyle) {}

DS_PerspectiveFX::~DS_PerspectiveFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_PerspectiveFX::Clone() const {
  return std::make_unique<DS_PerspectiveFX>(*this);
}

void DS_PerspectiveFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "depth", depth);
  gw::ArchiveSet(ar, "swing", swing);
  gw::ArchiveLoad(ar, "swingStyle", swingStyle);
  SerializeLineBlock(ar);
}

void DS_PerspectiveFX::BindResources(const gw::PaintSurface* surface) {
  DS_LineBased::BindResources(surface);
  MakeRegionGrid(2);
  BuildRegionMesh();
}

DS_PerspectiveFX::Amplitudes DS_PerspectiveFX::ComputeAmplitudes(float position, float depth, float swing,
                                                                 int style, float intensity) {
  // depth never goes below 1, so f lies in (0, 1].
  const float f = 1.0f / depth;
  // The tilt follows sin(position), scaled by intensity.
  const float e = intensity * std::sin(position);
  const float g = e * e;
  const float l = intensity * swing;
  Amplitudes a;
  // This simplifies to -g (1 - f). With depth 2 (f = 0.5), intensity 1 and position pi/2: g = 1,
  // amplitude = -0.5; at position 0 it is 0.
  a.amplitude = f + (1 - g) * (1 - f) - 1;
  // Style 2 keeps the sign of the swing, so it alternates; style 1 is never positive and any other
  // style never negative.
  a.pAmplitude = style == 2 ? e * l : style == 1 ? -g * l : g * l;
  return a;
}

void DS_PerspectiveFX::RenderEffect(DS_ABRender& renderContext) {
  SetLineParameters(renderContext);
  const Amplitudes a = ComputeAmplitudes(speed.Position(), depth.Scaled(), swing.Scaled(), swingStyle.Value(),
                                         Timeline().Intensity());
  SetFloats("amplitude", {a.amplitude});
  SetFloats("p_amplitude", {a.pAmplitude});
  DrawRegionEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_PerspectiveFX)
