/*
 * Builds and animates butterflies. Each creature is a body node with two wing child nodes; bodies
 * form geometry 0 and the translucent wings geometry 1. The body's AC_Butterfly animation holds
 * raw pointers to its two wing animations and, each frame, writes their flap matrix and front
 * flag, which the wing animations then apply to their own nodes. AC_Butterfly moves the body with
 * Ramp values for climb, heading, bank and forward speed, and steers back when the butterfly
 * leaves the description's placement range. Behave switches between flapping and gliding and picks
 * new random targets.
 */
#include "meshes/ds_butterfly_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

DS_ButterflyConstructor::DS_ButterflyConstructor() {
  mesh.Load({u"common_res.dll", 69});
  // A size of 100 reads as 100 percent in AC_Butterfly::OnSize.
  size.Load(100);
}

DS_ButterflyConstructor::DS_ButterflyConstructor(const DS_ButterflyConstructor& other)
    : DS_3D_Obj_Ctrl(other),
      bodyImage(other.bodyImage),
      bodyMesh(other.bodyMesh),
      setting1(other.setting1),
      setting2(other.setting2),
      wingScale(other.wingScale) {}

DS_ButterflyConstructor::~DS_ButterflyConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_ButterflyConstructor::Clone() const {
  return std::make_unique<DS_ButterflyConstructor>(*this);
}

void DS_ButterflyConstructor::Serialize(gw::Archive& ar, uint32_t version) {
  bodyImage.Serialize(ar, "bodyImage");
  bodyMesh.Serialize(ar, "bodyMesh");
  gw::ArchiveSet(ar, "setting1", setting1);
  gw::ArchiveSet(ar, "setting2", setting2);
  // Writing always stores wingScale. A version 1 block has none, so reading one resets wingScale
  // to 1 instead of keeping the value already in the object.
  if (ar.IsWriting() || version >= 2) {
    ar.Float("wingScale", wingScale);
  } else {
    wingScale = 1.0f;
  }
  Serialize3DBlock(ar);
}

float DS_ButterflyConstructor::EffectiveWingScale() const {
  // NaN, infinities, zero and negatives all read as 1: -2 gives 1, while 0.5 stays 0.5.
  return std::isfinite(wingScale) && wingScale > 0 ? wingScale : 1.0f;
}

void DS_ButterflyConstructor::PrepareMeshes(std::vector<MeshGeometry>& geometries) {
  geometries.clear();
  // Exactly two geometries are made; BindCreatures does nothing when fewer are present.
  geometries.resize(2);
  BindGeometry(geometries[0], bodyImage, bodyMesh);
  BindGeometry(geometries[1], image, mesh);
  geometries[1].translucent = true;
}

void DS_ButterflyConstructor::BindCreatures(const std::vector<std::unique_ptr<MeshNode>>& creatures,
                                            std::vector<MeshGeometry>& geometries) {
  if (geometries.size() < 2) return;
  // Both lists are rebuilt from scratch, so a removed creature leaves no pointer behind. Each
  // creature adds its wings to geometry 1 and its body to geometry 0, so three creatures put six
  // nodes in geometry 1.
  geometries[0].instances.clear();
  geometries[1].instances.clear();
  for (const std::unique_ptr<MeshNode>& creature : creatures) {
    for (const std::unique_ptr<MeshNode>& wing : creature->children) geometries[1].instances.push_back(wing.get());
    geometries[0].instances.push_back(creature.get());
  }
}

std::unique_ptr<MeshNode> DS_ButterflyConstructor::CreateCreature() {
  auto body = std::make_unique<MeshNode>();
  body->base = gw::MatrixScaling(0.5f, 0.5f, 0.5f) * gw::MatrixRotationY(gw::kPi / 2);
  auto wing1 = std::make_unique<MeshNode>();
  auto wing2 = std::make_unique<MeshNode>();
  const float s = EffectiveWingScale();
  wing1->base = gw::MatrixScaling(s, s, s);
  wing2->base = gw::MatrixScaling(s, s, s);
  auto anim1 = std::make_unique<AC_ButterflyWing>();
  auto anim2 = std::make_unique<AC_ButterflyWing>();
  // The body animation takes raw pointers to the wing animations before the unique_ptrs move into
  // the wing nodes. Moving keeps the same objects, so the pointers remain valid while the wing
  // nodes live.
  body->animation = std::make_unique<AC_Butterfly>(*this, anim1.get(), anim2.get());
  wing1->animation = std::move(anim1);
  wing2->animation = std::move(anim2);
  body->children.push_back(std::move(wing1));
  body->children.push_back(std::move(wing2));
  return body;
}

// ---- Ramp ----

void Ramp::Follow(float step) {
  // From 0 towards 7 at rate 50 with steps of 0.1, the value goes to 5, then to 10, which is
  // clamped to 7. The clamp follows the rate's sign, so an overshoot in either direction stops at
  // the target.
  if (current == target) return;
  current += step * rate;
  if (rate > 0 && current > target) current = target;
  if (rate < 0 && current < target) current = target;
}

void Ramp::Retarget(float newTarget, float newRate) {
  if (newRate != 0) rate = newRate;
  target = newTarget;
  // With current 50 and rate 250, Retarget(-190, 0) leaves the rate at -250; Retarget(-190, 350)
  // gives -350.
  rate = target > current ? std::fabs(rate) : -std::fabs(rate);
}

// ---- AC_ButterflyWing ----

AC_ButterflyWing::~AC_ButterflyWing() = default;

void AC_ButterflyWing::Animate(MeshNode& node) {
  node.world = node.base * wingMatrix;
  node.front = front;
}

// ---- AC_Butterfly ----

AC_Butterfly::AC_Butterfly(DS_ButterflyConstructor& description, AC_ButterflyWing* wing1, AC_ButterflyWing* wing2)
    : description_(description),
      wing1_(wing1),
      wing2_(wing2),
      sizeControl_(&description.size, this, &AC_Butterfly::OnSize) {
  // Only x and y of the placement are kept. The heading starts at a random angle with an equal
  // target, so no turn is under way at first.
  const D3DXVECTOR3 p = description.RandomPlacement();
  position = {p.x, p.y, 0};
  const float h = gw::randf(0, 360);
  heading = {h, h, 350};
  tilt = gw::MatrixRotationX(0.17453293f);
  mirror = gw::MatrixScaling(-1, 1, 1);
  OnSize(description.size.Value());
}

AC_Butterfly::~AC_Butterfly() = default;

void AC_Butterfly::OnSize(unsigned n) {
  // Size is a percent: 100 gives scale 1, 50 gives 0.5. sizeControl_ calls this again whenever the
  // description's size changes.
  const float s = static_cast<float>(n) / 100.0f;
  scale = gw::MatrixScaling(s, s, s);
}

void AC_Butterfly::Animate(MeshNode& node) {
  const float step = description_.frameStep;
  const float clock = description_.spriteClock;

  // 1 .. 5: heading, banking into turns, the nose up when slow, the fixed pitch, the roll.
  const gw::Matrix r = gw::MatrixRotationY(gw::DegToRad(heading.current));
  node.world = r * node.base;
  // A heading lag of more than 5 degrees banks into the turn at plus or minus 25. Once bank
  // reaches its target, it is sent back to 0.
  const float d = heading.current - heading.target;
  if (d < -5) {
    bank.Retarget(25, 0);
  } else if (d > 5) {
    bank.Retarget(-25, 0);
  }
  // Below forward speed 100 the nose lifts: at 40 it turns (1 - 0.4) x 15 = 9 degrees about x.
  if (forward.current < 100) node.world = gw::MatrixRotationX(gw::DegToRad((1 - forward.current / 100) * 15)) * node.world;
  node.world = tilt * node.world;
  node.world = gw::MatrixRotationZ(gw::DegToRad(bank.current)) * node.world;
  if (bank.current == bank.target) bank.Retarget(0, 0);

  // 6 .. 8: the wing beat; the body bobs against the wings.
  wingAngle += step * 7 * flapRate;
  // The beat reverses past the limits, falling at 160 and rising at 100. Once Behave lowers
  // flapMax to 0, the wings no longer rise above level.
  if (wingAngle > flapMax) flapRate = -160;
  if (wingAngle < flapMin) flapRate = 100;
  // The body bobs against the beat: a wing angle of 45 moves it by -3 in y.
  node.world = gw::MatrixTranslation(0, wingAngle * -3 / 45, 0) * node.world;
  const gw::Matrix flap = gw::MatrixRotationZ(gw::DegToRad(wingAngle));
  wing1_->wingMatrix = flap;
  // The second wing shares the flap but is mirrored in x, and the two front flags are always
  // opposite.
  wing2_->wingMatrix = flap * mirror;
  wing1_->front = wingAngle > 0;
  wing2_->front = wingAngle < 0;

  // 9: move along the heading; the picture shows only x and y.
  const gw::Vec3 v = gw::Vec3TransformCoord({forward.current, 0, 0}, r);
  position.x += step * v.x;
  position.y += step * climb.current;
  position.z = 0;
  node.world = node.world * gw::MatrixTranslation(position.x, position.y, position.z);

  // 10
  climb.Follow(step);
  bank.Follow(step);
  heading.Follow(step);
  forward.Follow(step);

  // 11: back into the placement range.
  if (position.y < description_.RangeTop()) {
    mode = 1;
    climb.Retarget(100, 0);
  } else if (position.y > description_.RangeBottom()) {
    mode = 0;
    climb.Retarget(-190, 0);
  }
  // Leaving either side turns the heading back towards the range at turn rate 350 and sets the
  // forward target to 300.
  if (position.x < description_.RangeLeft()) {
    heading.Retarget(0, 350);
    forward.Retarget(300, 0);
  } else if (position.x > description_.RangeRight()) {
    heading.Retarget(-180, 350);
    forward.Retarget(300, 0);
  }

  // 12, 13
  Behave(clock);
  // The size scale is multiplied on the left of the whole chain, so it is applied last.
  node.world = scale * node.world;
}

void AC_Butterfly::Behave(float clock) {
  // Gliding is reached only once the wings fall below half of flapMin, which is -27.5 with the
  // defaults. The beat is then slowed a hundredfold, so -160 becomes -1.6.
  if (state != mode && mode == 1) {  // glide wanted: reached once the wings are up
    flapMax = 0;
    if (wingAngle < flapMin * 0.5f) {
      state = 1;
      flapRate = -std::fabs(flapRate) / 100;
    }
  }
  if (state != mode && mode == 0) {  // flapping wanted: at once
    state = 0;
    flapMax = -flapMin;
    // Flapping resumes at once with flapMax restored. Above forward speed 20 the rate is random;
    // for example, forward 300 draws from -160 to 50.
    flapRate = forward.current > 20 ? gw::randf(-160, forward.current / 3 - 50) : 160;
  }
  // New decisions wait until the wanted state is reached and more than 0.25 of the clock has
  // passed since the last decision.
  if (state != mode || !(clock - lastDecision > 0.25f)) return;
  switch (gw::rand() % 5) {
    case 0:
      mode = 0;
      climb.Retarget(gw::randf(-190, 0), 0);
      break;
    case 1:
      mode = 1;
      climb.Retarget(gw::randf(100, 150), 0);
      break;
    case 2:
      mode = 0;
      forward.Retarget(gw::randf(-25, 300), 0);
      break;
    // Draws of 3 and 4 both land here. A turn is taken only while flapping and not already
    // turning: an odd draw aims near 0 (right) and an even draw near 180 (left). lastDecision is
    // updated even when no turn is made.
    default:
      if (state == 0 && heading.current == heading.target) {
        const int p = gw::rand();
        const float rate = gw::randf(50, 350);
        if ((p & 1) != 0) {
          heading.Retarget(gw::randf(-25, 25), rate);
        } else {
          heading.Retarget(gw::randf(155, 205), rate);
        }
      }
      break;
  }
  lastDecision = clock;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_ButterflyConstructor)
