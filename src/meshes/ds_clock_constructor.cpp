/*
 * Runs an analogue clock: a face node with hour-hand and minute-hand children, all drawn from one
 * mesh, with the face as geometry 0 and the hands as geometry 1. The face animation AC_Static
 * turns the description's size and centre into a scale and a translation, and writes the
 * rectangle's edges back whenever either changes. Each hand animation reads the time through
 * gw::ReadClockTime, which uses an installed ClockTimeSource when there is one and the process's
 * local time otherwise. ImageControl re-binds the face geometry when the image link changes after
 * PrepareMeshes has stored its pointer.
 */
#include "meshes/ds_clock_constructor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

namespace {

ClockTimeSource& TimeSource() {
  // This function-local static is created on first use, so it exists before any clock reads it.
  static ClockTimeSource source;
  return source;
}

// centre ± half, held inside int.
int Edge(int centre, int64_t offset) {
  // The sum is formed in int64 so it cannot overflow int. The clamp then holds it inside int, so
  // centre INT_MAX with offset 200 gives INT_MAX.
  const int64_t v = static_cast<int64_t>(centre) + offset;
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

namespace gw {

bool LocalClockTime(std::time_t t, ClockTime* out) {
  std::tm local{};
  // localtime_r fills the local tm rather than shared static storage; its failure is reported as
  // false.
  if (localtime_r(&t, &local) == nullptr) return false;
  out->hour = local.tm_hour;
  out->minute = local.tm_min;
  out->second = local.tm_sec;
  return true;
}

void SetClockTimeSource(ClockTimeSource source) { TimeSource() = std::move(source); }

bool ReadClockTime(ClockTime* out) {
  // An empty std::function tests false, so an empty source falls back to the local time.
  if (TimeSource()) return TimeSource()(out);
  return LocalClockTime(std::time(nullptr), out);
}

}  // namespace gw

// ---- DS_ClockConstructor ----

DS_ClockConstructor::DS_ClockConstructor() {
  mesh.Load({u"common_res.dll", 70});
  image.Load({u"common_res.dll", 71});
  size.Load(400);
  const gw::Vec2 picture = gw::SpritePictureSize();
  // The clock starts centred on the sprite picture: a 640 by 480 picture gives centre (320, 240).
  rectangle.centerX.Load(static_cast<int>(picture.x) / 2);
  rectangle.centerY.Load(static_cast<int>(picture.y) / 2);
}

DS_ClockConstructor::DS_ClockConstructor(const DS_ClockConstructor& other)
    : DS_3D_Obj_Ctrl(other), rectangle(other.rectangle), handImage(other.handImage) {}

DS_ClockConstructor::~DS_ClockConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_ClockConstructor::Clone() const {
  return std::make_unique<DS_ClockConstructor>(*this);
}

void DS_ClockConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "rectangle", rectangle);
  handImage.Serialize(ar, "handImage");
  Serialize3DBlock(ar);
}

std::array<gw::gfx::VertexPT, 4> DS_ClockConstructor::PlacementQuad() const {
  const float l = static_cast<float>(rectangle.left.Value()), r = static_cast<float>(rectangle.right.Value());
  const float t = static_cast<float>(rectangle.top.Value()), b = static_cast<float>(rectangle.bottom.Value());
  return {{{l, b, 1, 0, 1}, {l, t, 1, 0, 0}, {r, b, 1, 1, 1}, {r, t, 1, 1, 0}}};
}

void DS_ClockConstructor::PrepareMeshes(std::vector<MeshGeometry>& geometries) {
  geometries.clear();
  geometries.resize(2);
  BindGeometry(geometries[0], image, mesh);
  BindGeometry(geometries[1], handImage, mesh);
  geometries[0].translucent = true;
  geometries[1].translucent = true;
  // This points at the run-time object's geometry vector; ImageControl later writes through it.
  meshes_ = &geometries;
}

void DS_ClockConstructor::ImageControl::OnChange(MediaControl*) {
  // Only the face is re-bound; the hands keep handImage. Before PrepareMeshes, or when there are
  // no geometries, a change does nothing.
  if (owner_->meshes_ != nullptr && !owner_->meshes_->empty()) {
    BindGeometry(owner_->meshes_->front(), owner_->image, owner_->mesh);
  }
}

void DS_ClockConstructor::BindCreatures(const std::vector<std::unique_ptr<MeshNode>>& creatures,
                                        std::vector<MeshGeometry>& geometries) {
  if (geometries.size() < 2) return;
  // Both lists are rebuilt in full, with hands going to geometry 1 and faces to geometry 0.
  geometries[0].instances.clear();
  geometries[1].instances.clear();
  for (const std::unique_ptr<MeshNode>& creature : creatures) {
    for (const std::unique_ptr<MeshNode>& hand : creature->children) geometries[1].instances.push_back(hand.get());
    geometries[0].instances.push_back(creature.get());
  }
}

std::unique_ptr<MeshNode> DS_ClockConstructor::CreateCreature() {
  auto face = std::make_unique<MeshNode>();
  // With size 400, AC_Static's scale makes the 100-unit mesh 100 x 0.01 x 400 = 400 units across.
  face->base = gw::MatrixScaling(0.01f, 0.01f, 0.01f) * gw::MatrixRotationX(gw::kPi / 2);
  face->animation = std::make_unique<AC_Static>(*this);
  auto hour = std::make_unique<MeshNode>();
  // Both hands are squeezed to a sliver in x. The minute hand is longer along z (0.38 against 0.3)
  // and pushed further out (13 against 10).
  hour->base = gw::MatrixScaling(0.01f, 1, 0.3f) * gw::MatrixTranslation(0, 0, 10);
  hour->animation = std::make_unique<AC_ClockArrow>(true);
  auto minute = std::make_unique<MeshNode>();
  minute->base = gw::MatrixScaling(0.01f, 1, 0.38f) * gw::MatrixTranslation(0, 0, 13);
  minute->animation = std::make_unique<AC_ClockArrow>(false);
  face->children.push_back(std::move(hour));
  face->children.push_back(std::move(minute));
  return face;
}

float DS_ClockConstructor::HourHandAngle(const ClockTime& t) {
  // At 14:30 the hour hand reads (2 + 30/60) x 30 = 75 degrees; hour % 12 folds 24-hour time onto
  // the dial.
  return (static_cast<float>(t.hour % 12) + static_cast<float>(t.minute) / 60.0f) * 30.0f;
}

float DS_ClockConstructor::MinuteHandAngle(const ClockTime& t) {
  // At 30 minutes 15 seconds, the minute hand reads (30 + 0.25) x 6 = 181.5 degrees.
  return (static_cast<float>(t.minute) + static_cast<float>(t.second) / 60.0f) * 6.0f;
}

// ---- AC_Static ----

AC_Static::AC_Static(DS_ClockConstructor& description)
    : description_(description),
      sizeControl_(&description.size, this, &AC_Static::OnSize),
      centreXControl_(&description.rectangle.centerX, this, &AC_Static::OnCentre),
      centreYControl_(&description.rectangle.centerY, this, &AC_Static::OnCentre) {
  // Both handlers run once, so scale, translation and edges are set before any change notification
  // arrives. OnCentre ignores its argument.
  OnSize(description.size.Value());
  OnCentre(0);
}

AC_Static::~AC_Static() = default;

void AC_Static::SetEdges() {
  MediaRectangle& r = description_.rectangle;
  // Unsigned halving rounds down: size 401 gives 200, so with centre x 320 the edges are 120 and
  // 520.
  const int64_t h = description_.size.Value() / 2;
  const int cx = r.centerX.Value(), cy = r.centerY.Value();
  r.left.Set(Edge(cx, -h));
  r.right.Set(Edge(cx, h));
  r.top.Set(Edge(cy, -h));
  r.bottom.Set(Edge(cy, h));
}

void AC_Static::OnSize(unsigned n) {
  SetEdges();
  const float s = static_cast<float>(n);
  scale_ = gw::MatrixScaling(s, s, s);
}

void AC_Static::OnCentre(int) {
  SetEdges();
  const MediaRectangle& r = description_.rectangle;
  translation_ = gw::MatrixTranslation(static_cast<float>(r.centerX.Value()), static_cast<float>(r.centerY.Value()), 0);
}

// scale_ on the left applies the size to the base, and translation_ then moves the face to the
// centre.
void AC_Static::Animate(MeshNode& node) { node.world = scale_ * node.base * translation_; }

// ---- AC_ClockArrow ----

AC_ClockArrow::~AC_ClockArrow() = default;

void AC_ClockArrow::Animate(MeshNode& node) {
  ClockTime t;
  // When the time cannot be read, the hand keeps its last matrix, or its base matrix if no time
  // has ever been read.
  if (gw::ReadClockTime(&t)) {
    const float degrees =
        hourHand_ ? DS_ClockConstructor::HourHandAngle(t) : DS_ClockConstructor::MinuteHandAngle(t);
    last_ = node.base * gw::MatrixRotationY(gw::DegToRad(degrees));
    haveLast_ = true;
  }
  node.world = haveLast_ ? last_ : node.base;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_ClockConstructor)
