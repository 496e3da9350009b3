/*
 * Describes sprites that drift in one direction with a sideways sway, and carries those settings
 * through archives. InitSprite places a sprite and draws its lateral factor into velocity.z. Each
 * UpdateSprite runs FlowStep, which rebuilds the velocity from FlowVector and CrossVector, moves
 * the sprite and lets the four edge controls act in order. FlowStep then sets the axes by
 * orientation mode and now and then draws a new lateral factor. SpriteCount thins the sprites as
 * the timeline's intensity falls.
 */
#include "sprites/ds_flow_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "platform/math/math3d.h"

DS_FlowConstructor::DS_FlowConstructor() { BindBounds(); }

// Copies the settings, then BindBounds gives each copied edge control its index again, as the
// default constructor does.
DS_FlowConstructor::DS_FlowConstructor(const DS_FlowConstructor& other)
    : DS_ParticleSystemCtrl(other),
      flowAngle(other.flowAngle),
      lateralAmplitude(other.lateralAmplitude),
      lateralChangeRate(other.lateralChangeRate),
      orientationMode(other.orientationMode),
      flowSpeed(other.flowSpeed),
      bounds(other.bounds) {
  BindBounds();
}

DS_FlowConstructor::~DS_FlowConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FlowConstructor::Clone() const {
  return std::make_unique<DS_FlowConstructor>(*this);
}

void DS_FlowConstructor::BindBounds() {
  for (int32_t i = 0; i < 4; ++i) bounds[static_cast<size_t>(i)].Bind(i);
}

// The version is ignored, so every version is read with the one layout.
void DS_FlowConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) { SerializeFlowFields(ar); }

// The field order must match the block layout, and kEdges follows the order of bounds, so each
// edge i is stored under its own name.
void DS_FlowConstructor::SerializeFlowFields(gw::Archive& ar) {
  gw::ArchiveLoad(ar, "flowAngle", flowAngle);
  gw::ArchiveSet(ar, "lateralAmplitude", lateralAmplitude);
  gw::ArchiveSet(ar, "lateralChangeRate", lateralChangeRate);
  ar.Float("flowSpeed", flowSpeed);
  gw::ArchiveLoad(ar, "orientationMode", orientationMode);
  static const char* const kEdges[4] = {"boundTop", "boundBottom", "boundLeft", "boundRight"};
  for (size_t i = 0; i < 4; ++i) gw::FixedObject(ar, kEdges[i], bounds[i]);
  SerializeSpriteBlock(ar);
}

// Example: flowAngle 270 gives 90 degrees, which is pi / 2. flowAngle 450 gives 450 % 360 = 90,
// and so 270 degrees.
float DS_FlowConstructor::FlowRadians() const {
  // Angles are whole degrees of any size; only the angle modulo 360 matters.
  const double degrees = 360.0 - static_cast<double>(flowAngle.Value() % 360u);
  return static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
}

D3DXVECTOR3 DS_FlowConstructor::FlowVector() const {
  const float a = FlowRadians();
  // An infinite or NaN speed counts as zero, so it never reaches the positions.
  const float speed = std::isfinite(flowSpeed) ? flowSpeed : 0.0f;
  return {speed * std::cos(a), speed * std::sin(a), 0};
}

// The unit vector a quarter turn from the flow, for example (0, 1) at angle 0. Its length does not
// depend on speed.
D3DXVECTOR3 DS_FlowConstructor::CrossVector() const {
  const float a = FlowRadians();
  return {-std::sin(a), std::cos(a), 0};
}

void DS_FlowConstructor::TurnAxes(Sprite& s, float radians) {
  const float c = std::cos(radians), sn = std::sin(radians);
  s.axisU = {c, sn, 0};
  s.axisV = {-sn, c, 0};
}

void DS_FlowConstructor::InitSprite(Sprite& s) {
  s.velocity = {0, 0, gw::randf(-1, 1)};
  s.position = RandomPlacement();
  s.direction = {1, 1, 0};
  SetSize(s, static_cast<float>(spriteSize.Value()));
  if (orientationMode.Value() == 1) TurnAxes(s, FlowRadians());
  SpriteColor(s);
}

void DS_FlowConstructor::FlowStep(Sprite& s) {
  const D3DXVECTOR3 flow = FlowVector(), cross = CrossVector();
  // The lateral factor (-1 ... 1) times the scaled amplitude. The cross term is not multiplied by
  // direction, so an edge control that reverses direction leaves the sway as it is.
  const float lateral = s.velocity.z * lateralAmplitude.Scaled();
  s.velocity.x = s.sizeFactor * (flow.x * s.direction.x + cross.x * lateral);
  s.velocity.y = s.sizeFactor * (flow.y * s.direction.y + cross.y * lateral);
  // A holding sprite keeps its place, but its velocity is still rebuilt, so orientation modes 2
  // and 3 keep following it.
  if (!s.holding) {
    s.position.x += frameStep * s.velocity.x;
    s.position.y += frameStep * s.velocity.y;
  }
  // The first edge control that reports true ends the loop, and the later ones are skipped for
  // this frame.
  for (const DS_BoundControl& bound : bounds) {
    if (bound.Apply(*this, s)) break;
  }
  if (orientationMode.Value() == 2) {
    s.axisU = {s.velocity.x < 0 ? -1.0f : 1.0f, 0, 0};
    s.axisV = {0, 1, 0};
  } else if (orientationMode.Value() == 3) {
    s.axisU = {1, 0, 0};
    s.axisV = {0, s.velocity.y < 0 ? -1.0f : 1.0f, 0};
  }
  const float rate = lateralChangeRate.Scaled();
  // Example: rate 0.25 allows a check only once more than 4 s of sprite clock have passed since
  // lastChange. Each check resets lastChange, but a coin flip decides whether velocity.z gets a
  // new factor, so about half of the checks change the sway.
  if (rate > 0 && spriteClock - s.lastChange > 1.0f / rate) {
    s.lastChange = spriteClock;
    if ((gw::rand() & 1) != 0) s.velocity.z = gw::randf(-1, 1);
  }
}

void DS_FlowConstructor::UpdateSprite(Sprite& s) {
  FlowStep(s);
  SpriteColor(s);
}

uint32_t DS_FlowConstructor::SpriteCount() const {
  const uint32_t n = spriteCount.Value();
  if (n < 2) return n;
  float intensity = Timeline().Intensity();
  // This test also catches NaN. Example: count 10 with intensity 0.45 gives 4, and intensity 1.7
  // is capped at 1 and gives 10.
  if (!(intensity > 0)) return 0;
  if (intensity > 1) intensity = 1;
  return static_cast<uint32_t>(intensity * static_cast<float>(n));
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FlowConstructor)
