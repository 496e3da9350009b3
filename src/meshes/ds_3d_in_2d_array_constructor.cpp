/*
 * Implements drifting meshes. The description class serializes the motion settings and two
 * resource links. The run-time object binds the linked texture and mesh, makes up to kMaxMeshes
 * child nodes, each with a DS_LeafFallAnim, and draws them. Each Update stores its object time in
 * a file-level drift time, which every animation reads to get its frame step. DS_SreamAnim moves a
 * node's placement and wraps it to the opposite edge, and DS_LeafFallAnim adds tumble and pendulum
 * turns on top. The animations keep a reference to the description's settings, so the nodes are
 * cleared before the description is unhooked.
 */
#include "meshes/ds_3d_in_2d_array_constructor.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/ds_abrender.h"
#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "meshes/link_resource_cache.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

namespace {

// Each object's Update sets this just before animating its own nodes, so every node reads the time
// of the object it belongs to.
float g_driftTime = 0;

// Scales gw::rand by kRandMax into a fraction.
float Rand01() { return static_cast<float>(gw::rand()) / static_cast<float>(gw::kRandMax); }

}  // namespace

namespace gw {
float DriftTime() { return g_driftTime; }
void SetDriftTime(float t) { g_driftTime = t; }
}  // namespace gw

// ---- settings ----

void LeafDirection::SetAngle(unsigned degrees) {
  angle = degrees;
  // The unit vector (1, 0, 0, 0) turned about z by a and by a + 90, y negated (picture y
  // grows downwards). The angle is taken modulo 360 first, which keeps its precision.
  const float a = gw::DegToRad(static_cast<float>(degrees % 360));
  const gw::Vec4 x{1, 0, 0, 0};
  along = gw::Vec4Transform(x, gw::MatrixRotationZ(a));
  across = gw::Vec4Transform(x, gw::MatrixRotationZ(a + gw::kPi / 2));
  // y is negated because picture y grows downwards, so an angle of 90 degrees, upwards, points to
  // negative y.
  along.y = -along.y;
  across.y = -across.y;
}

// SetAngle(0) fills along and across from the same formula that later angles use.
LeafFallSettings::LeafFallSettings() { direction.SetAngle(0); }

// ---- description ----

DS_3D_in_2D_array_Constructor::DS_3D_in_2D_array_Constructor(const DS_3D_in_2D_array_Constructor& other)
    : DS_ABObj_Constructor(other), mesh(other.mesh), image(other.image), count(other.count),
      settings(other.settings) {}

DS_3D_in_2D_array_Constructor::~DS_3D_in_2D_array_Constructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_3D_in_2D_array_Constructor::Clone() const {
  return std::make_unique<DS_3D_in_2D_array_Constructor>(*this);
}

std::shared_ptr<DS_ABObj> DS_3D_in_2D_array_Constructor::CreateRuntimeObject() const {
  return DS_ABObj::Create<DS_3D_in_2D_array>(*this);
}

void DS_3D_in_2D_array_Constructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  ar.String("name", name);
  gw::ArchiveLoad(ar, "count", count);
  ar.Link("mesh", mesh);
  ar.Link("image", image);
  gw::ArchiveLoad(ar, "size", settings.size);
  gw::ArchiveLoad(ar, "speed", settings.speed);
  gw::ArchiveLoad(ar, "sway", settings.sway);
  gw::ArchiveLoad(ar, "changeRate", settings.changeRate);
  gw::ArchiveLoad(ar, "spin", settings.spin);
  // The angle goes through a local so that, when reading, SetAngle recomputes both vectors from
  // it; when writing, the current angle is written.
  uint32_t angle = settings.direction.angle;
  ar.UInt32("direction", angle);
  if (ar.IsReading()) settings.direction.SetAngle(angle);
  // The base block comes last, after the direction.
  SerializeObjectBlock(ar);
}

// ---- DS_SreamAnim ----

DS_SreamAnim::DS_SreamAnim(const LeafFallSettings& settings) : settings_(settings) {
  // The start is drawn as fractions of the picture: objects are made when the show loads, before
  // any picture is on screen, and a start at (0, 0) bunched every mesh in one corner.
  startFraction_ = {gw::randf(0, 1), gw::randf(0, 1)};
  // While no picture width is known, the translation is (0, 0), and Animate places the mesh again
  // once a picture is known.
  PlaceAtStart();
  // Drawn after the two start fractions: lateral in -1 … 1 and speedFactor in 0.07 … 0.13.
  lateral = Rand01() * 2 - 1;
  speedFactor = Rand01() * 0.06f + 0.07f;
}

void DS_SreamAnim::PlaceAtStart() {
  const gw::Vec2 picture = gw::SpritePictureSize();
  // Only a positive picture width counts as placed.
  placedAtStart_ = picture.x > 0;
  placement = gw::MatrixTranslation(startFraction_.x * picture.x, startFraction_.y * picture.y, 0);
}

DS_SreamAnim::~DS_SreamAnim() = default;

void DS_SreamAnim::Animate(MeshNode& /*node*/) {
  if (!placedAtStart_) PlaceAtStart();
  const float t = gw::DriftTime();
  // The absolute difference makes a time that jumps backwards still move the mesh forwards. A jump
  // from 3 s to 10 s gives a step of 7, which is then cut to 0.2.
  step = std::fabs(t - lastTime);
  lastTime = t;
  if (!(step <= 0.2f)) step = 0.2f;  // a pause (or a time that is not a number)

  const gw::Vec2 picture = gw::SpritePictureSize();
  const float W = picture.x, H = picture.y;
  // Half the size is the margin a mesh must pass beyond an edge before it wraps.
  const float m = static_cast<float>(settings_.size.Value()) * 0.5f;
  // Example: sway 50 gives 50 × 0.02 = 1, times lateral, so the sideways part can equal the drift
  // itself.
  const float a = static_cast<float>(settings_.sway.Value()) * 0.02f * lateral;
  // Example: speed 50, speedFactor 0.1 and a 1/60 s step give k = 1/60 × 0.1 × 50 × 50 ≈ 4.17
  // pixels per frame.
  const float k = step * speedFactor * static_cast<float>(settings_.speed.Value()) * 50;
  const gw::Vec4& along = settings_.direction.along;
  const gw::Vec4& across = settings_.direction.across;
  const float dx = k * (along.x + a * across.x);
  const float dy = k * (along.y + a * across.y);

  float& x = placement.m[3][0];
  float& y = placement.m[3][1];
  // At most one edge is handled per frame, the vertical ones first. A wrap needs the movement to
  // point past that edge, so a mesh just put at -m and moving down is not wrapped back at once.
  if (dy > 0 && y > H + m) {  // left at the bottom: in again at the top
    x = gw::randf(0, W);
    y = -m;
  } else if (dy < 0 && y < -m) {
    x = gw::randf(0, W);
    y = H + m;
  } else if (dx > 0 && x > W + m) {
    x = -m;
    y = gw::randf(0, H);
  } else if (dx < 0 && x < -m) {
    x = W + m;
    y = gw::randf(0, H);
  } else {
    x += dx;
    y += dy;
  }

  const unsigned rate = settings_.changeRate.Value();
  // Example: with speed 50 and rate 10, the check passes once (t - lastChange) × 5 > 10, that is
  // after 2 s. A new lateral is then drawn only when rand's low bit is set.
  if (rate != 0 && (t - lastChange) * static_cast<float>(settings_.speed.Value()) * 0.1f > 100.0f / static_cast<float>(rate)) {
    lastChange = t;
    if ((gw::rand() & 1) != 0) lateral = gw::randf(-1, 1);
  }
}

// ---- DS_LeafFallAnim ----

DS_LeafFallAnim::DS_LeafFallAnim(const LeafFallSettings& settings) : DS_SreamAnim(settings) {
  // Each tumble turn gets a rate of 7 … 10 with a random sign, and its starting angle is set to
  // the same value.
  for (Turn* t : {&spinX, &spinY, &spinZ}) {
    const float s = (gw::rand() & 1) != 0 ? -1.0f : 1.0f;
    const float v = (Rand01() * 3 + 7) * s;
    *t = {v, v};
  }
  for (Turn* t : {&wobbleY, &wobbleX}) {
    // b is 0 or 1, so each wobble turn is either still or has a rate of 3 … 7 with a random sign.
    const float b = static_cast<float>(gw::rand() % 2);
    const float s = (gw::rand() & 1) != 0 ? -1.0f : 1.0f;
    const float v = (Rand01() * 4 + 3) * b * s;
    *t = {v, v};
  }
}

DS_LeafFallAnim::~DS_LeafFallAnim() = default;

void DS_LeafFallAnim::Animate(MeshNode& node) {
  DS_SreamAnim::Animate(node);
  // The negated test also catches NaN, and it keeps the division by radius below from dividing by
  // 0.
  if (!(node.radius > 0)) {  // no mesh: nothing is drawn for it
    node.world = node.base;
    return;
  }
  // Example: size 40 on a mesh of radius 2 gives s = 40 × 0.5 / 2 = 10, so the mesh is drawn 20
  // pixels across.
  const float s = static_cast<float>(settings_.size.Value()) * 0.5f / node.radius;
  const float spin = step * static_cast<float>(settings_.spin.Value()) * 0.4f;
  const float sway = step * static_cast<float>(settings_.sway.Value()) * 0.4f;
  // std::fmod keeps each angle between -360 and 360, whatever the sign of its rate.
  for (Turn* t : {&spinX, &spinY, &spinZ}) t->angle = std::fmod(t->angle + t->rate * spin, 360.0f);
  for (Turn* t : {&wobbleY, &wobbleX}) t->angle = std::fmod(t->angle + t->rate * sway, 360.0f);
  using gw::DegToRad;
  // Applied in this order: scale, the three tumbles, the 50-unit pendulum arm swung by wobbleY and
  // wobbleX, then the drift placement. base first moves the mesh centre to the origin.
  const gw::Matrix m = gw::MatrixScaling(s, s, s) * gw::MatrixRotationX(DegToRad(spinX.angle)) *
                       gw::MatrixRotationZ(DegToRad(spinZ.angle)) * gw::MatrixRotationY(DegToRad(spinY.angle)) *
                       (gw::MatrixTranslation(0, 0, 50) * gw::MatrixRotationY(DegToRad(wobbleY.angle))) *
                       gw::MatrixRotationX(DegToRad(wobbleX.angle)) * placement;
  node.world = node.base * m;
}

// ---- DS_3D_in_2D_array ----

DS_3D_in_2D_array::DS_3D_in_2D_array(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)), description_(&DescriptionAs<DS_3D_in_2D_array_Constructor>()) {
  // The back-pointer is cleared again in the destructor.
  description_->runtime = this;
  DS_DocResManager* store = CurrentResourceStore();
  // Bind runs before the loop below, which copies geometry_.root's radius and centre into each new
  // node.
  geometry_.Bind(gw::LinkTexture(store, description_->image), gw::LinkMesh(store, description_->mesh));
  // SyncLeaves, once: a later change of count leaves the meshes as they are.
  const unsigned n = std::min(description_->count.Value(), DS_3D_in_2D_array_Constructor::kMaxMeshes);
  std::vector<std::unique_ptr<MeshNode>>& leaves = geometry_.root.children;
  while (leaves.size() < n) {
    auto node = std::make_unique<MeshNode>();
    node->radius = geometry_.root.radius;
    node->centre = geometry_.root.centre;
    // Shifts the mesh so that its centre sits at the origin before the animation's scaling and
    // turns.
    node->base = gw::MatrixTranslation(-node->centre.x, -node->centre.y, -node->centre.z);
    node->animation = std::make_unique<DS_LeafFallAnim>(description_->settings);
    leaves.push_back(std::move(node));
  }
  // Only reached when there are more nodes than the capped count; the surplus is erased from the
  // front.
  if (leaves.size() > n) leaves.erase(leaves.begin(), leaves.begin() + (leaves.size() - n));
}

DS_3D_in_2D_array::~DS_3D_in_2D_array() {
  geometry_.root.children.clear();  // the animations refer to the description's settings
  // Leaves the description without a run-time object.
  description_->runtime = nullptr;
}

void DS_3D_in_2D_array::Update(float objectTime) {
  // Set first, so that each node animated below reads this object's time as the drift time.
  gw::SetDriftTime(objectTime);
  geometry_.root.world = geometry_.root.base;
  for (const std::unique_ptr<MeshNode>& leaf : geometry_.root.children) UpdateNode(*leaf, &geometry_.root.world);
}

void DS_3D_in_2D_array::Render(DS_ABRender& renderContext) {
  geometry_.FillChildren(Intensity(), drawn_);
  renderContext.DrawTwoSidedMeshes(drawn_);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_3D_in_2D_array_Constructor)
