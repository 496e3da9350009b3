// Mesh creatures and drifting meshes on the recording device: node-tree matrices, the
// clock's hands and rectangle, the butterfly's wing beat and flight rules, the drift and
// re-entry of drifting meshes, creature counts, the stream blocks of every version, and
// mesh payloads that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "doc/store/mesh_upload.h"
#include "mesh_scope.h"
#include "meshes/ds_3d_in_2d_array_constructor.h"
#include "meshes/ds_butterfly_constructor.h"
#include "meshes/ds_clock_constructor.h"
#include "doc/register_classes.h"
#include "support/stream_bytes.h"

GW_DECLARE_CLASS_REGISTRATION(DS_ButterflyConstructor)
GW_DECLARE_CLASS_REGISTRATION(DS_ClockConstructor)
GW_DECLARE_CLASS_REGISTRATION(DS_3D_in_2D_array_Constructor)

namespace {

// The three kinds in the object registry, for reading blocks by class name.
void RegisterMeshKinds() {
  GwRegisterClass_DS_ButterflyConstructor();
  GwRegisterClass_DS_ClockConstructor();
  GwRegisterClass_DS_3D_in_2D_array_Constructor();
}

using meshtest::MeshBytes;
using meshtest::MeshScope;

void ExpectNear(gw::Vec3 a, gw::Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// ---- node trees ----

// Writes a fixed matrix, to see the order in which UpdateNode combines matrices.
class FixedAnimation final : public DS_AnimationBase {
 public:
  explicit FixedAnimation(gw::Matrix m) : m_(m) {}
  void Animate(MeshNode& node) override { node.world = m_; }

 private:
  gw::Matrix m_;
};

TEST(MeshNodes, ChildMatricesApplyBeforeTheirParents) {
  // root: translate (100, 0, 0); child: animation turning 90 degrees about z; grandchild:
  // base scaling by 2. A point p of the grandchild lands at ((p x 2) x Rz) + (100, 0, 0).
  MeshNode root;
  root.base = gw::MatrixTranslation(100, 0, 0);
  auto child = std::make_unique<MeshNode>();
  child->base = gw::MatrixTranslation(5, 5, 5);  // replaced by the animation
  child->animation = std::make_unique<FixedAnimation>(gw::MatrixRotationZ(gw::kPi / 2));
  auto grandchild = std::make_unique<MeshNode>();
  grandchild->base = gw::MatrixScaling(2, 2, 2);
  MeshNode* g = grandchild.get();
  child->children.push_back(std::move(grandchild));
  root.children.push_back(std::move(child));

  UpdateNode(root, nullptr);
  // (1, 0, 0) x 2 = (2, 0, 0); turned 90 degrees about z: (0, 2, 0); moved: (100, 2, 0).
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, g->world), {100, 2, 0});
  // A second update gives the same: nothing accumulates.
  UpdateNode(root, nullptr);
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, g->world), {100, 2, 0});
  // A parent matrix given to the root applies last.
  const gw::Matrix parent = gw::MatrixScaling(1, -1, 1);
  UpdateNode(root, &parent);
  ExpectNear(gw::Vec3TransformCoord({1, 0, 0}, g->world), {100, -2, 0});
}

// ---- the clock ----

struct HandCase {
  int h, m, s;
  float hour, minute;
};

TEST(Clock, HandAnglesAtFixedTimes) {
  const HandCase cases[] = {
      {15, 45, 30, 112.5f, 273.0f}, {13, 0, 0, 30.0f, 0.0f}, {0, 0, 0, 0.0f, 0.0f},
      {12, 0, 0, 0.0f, 0.0f},       {23, 59, 59, 359.5f, 359.9f}, {6, 30, 0, 195.0f, 180.0f},
  };
  for (const HandCase& c : cases) {
    const ClockTime t{c.h, c.m, c.s};
    EXPECT_NEAR(DS_ClockConstructor::HourHandAngle(t), c.hour, 1e-3f) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_NEAR(DS_ClockConstructor::MinuteHandAngle(t), c.minute, 1e-3f) << c.h << ":" << c.m << ":" << c.s;
  }
}

class FixedClockTime {
 public:
  explicit FixedClockTime(ClockTime t) {
    gw::SetClockTimeSource([t](ClockTime* out) {
      *out = t;
      return true;
    });
  }
  ~FixedClockTime() { gw::SetClockTimeSource({}); }
};

// The direction of a hand's tip on the picture (unit vector, y downwards).
gw::Vec2 TipDirection(const MeshNode& face, const MeshNode& hand) {
  const gw::Vec3 centre = gw::Vec3TransformCoord({0, 0, 0}, face.world);
  const gw::Vec3 tip = gw::Vec3TransformCoord({0, 0, 50}, hand.world);
  const float dx = tip.x - centre.x, dy = tip.y - centre.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  return {dx / len, dy / len};
}

TEST(Clock, HandsPointAtTheTimeOnThePicture) {
  MeshScope scope(1024, 768);
  DS_ClockConstructor clock;
  std::unique_ptr<MeshNode> face = clock.CreateCreature();
  struct Case {
    ClockTime t;
    gw::Vec2 hour, minute;
  };
  const Case cases[] = {
      {{12, 0, 0}, {0, -1}, {0, -1}},  // both up
      {{3, 0, 0}, {1, 0}, {0, -1}},    // hour right
      {{6, 30, 0}, {-0.2588f, 0.9659f}, {0, 1}},
      {{21, 15, 0}, {-0.9914f, -0.1305f}, {1, 0}},
  };
  for (const Case& c : cases) {
    FixedClockTime fixed(c.t);
    UpdateNode(*face, nullptr);
    const gw::Vec2 hour = TipDirection(*face, *face->children[0]);
    const gw::Vec2 minute = TipDirection(*face, *face->children[1]);
    EXPECT_NEAR(hour.x, c.hour.x, 1e-3f) << c.t.hour << ":" << c.t.minute;
    EXPECT_NEAR(hour.y, c.hour.y, 1e-3f) << c.t.hour << ":" << c.t.minute;
    EXPECT_NEAR(minute.x, c.minute.x, 1e-3f) << c.t.hour << ":" << c.t.minute;
    EXPECT_NEAR(minute.y, c.minute.y, 1e-3f) << c.t.hour << ":" << c.t.minute;
  }
  // The face spans `size` pixels around the centre: the plate's corner (50, 0, 50) at
  // (512 + 200, 384 - 200).
  ExpectNear(gw::Vec3TransformCoord({50, 0, 50}, face->world), {712, 184, 0});
}

TEST(Clock, WithoutLocalTimeTheHandsKeepTheirPlace) {
  MeshScope scope;
  DS_ClockConstructor clock;
  std::unique_ptr<MeshNode> face = clock.CreateCreature();
  {
    FixedClockTime fixed({3, 0, 0});
    UpdateNode(*face, nullptr);
  }
  const gw::Matrix before = face->children[0]->world;
  gw::SetClockTimeSource([](ClockTime*) { return false; });
  UpdateNode(*face, nullptr);
  UpdateNode(*face, nullptr);  // the parent is not applied twice over
  gw::SetClockTimeSource({});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(face->children[0]->world.m[r][c], before.m[r][c], 1e-4f);
}

// Sets TZ for the scope and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(Clock, LocalTimeFollowsTheZoneAcrossADaylightSavingChange) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no time zone data";
  ZoneScope zone("Europe/Berlin");
  // 2026-03-29 00:59:59 UTC is 01:59:59 winter time; a second later it is 03:00:00 summer time.
  const std::time_t before = 1774745999;
  ClockTime t;
  ASSERT_TRUE(gw::LocalClockTime(before, &t));
  EXPECT_EQ(t.hour, 1);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  ASSERT_TRUE(gw::LocalClockTime(before + 1, &t));
  EXPECT_EQ(t.hour, 3);
  EXPECT_EQ(t.minute, 0);
  EXPECT_FLOAT_EQ(DS_ClockConstructor::HourHandAngle(t), 90.0f);
  // And back in autumn: 2026-10-25 00:59:59 UTC is 02:59:59 summer time, then 02:00:00.
  ASSERT_TRUE(gw::LocalClockTime(1792889999, &t));
  EXPECT_EQ(t.hour, 2);
  EXPECT_EQ(t.minute, 59);
  ASSERT_TRUE(gw::LocalClockTime(1792890000, &t));
  EXPECT_EQ(t.hour, 2);
  EXPECT_EQ(t.minute, 0);
}

TEST(Clock, RectangleFollowsSizeAndCentreAndIsHit) {
  MeshScope scope(1024, 768);
  DS_ClockConstructor clock;
  EXPECT_EQ(clock.rectangle.centerX.Value(), 512);
  EXPECT_EQ(clock.rectangle.centerY.Value(), 384);
  std::unique_ptr<MeshNode> face = clock.CreateCreature();
  EXPECT_EQ(clock.rectangle.left.Value(), 312);
  EXPECT_EQ(clock.rectangle.right.Value(), 712);
  EXPECT_EQ(clock.rectangle.top.Value(), 184);
  EXPECT_EQ(clock.rectangle.bottom.Value(), 584);
  EXPECT_TRUE(clock.HitTest(312, 184));  // edges inside
  EXPECT_FALSE(clock.HitTest(311, 184));
  EXPECT_FALSE(clock.HitTest(500, 585));
  // A new size moves the edges and scales the face; a new centre moves both.
  clock.size.Set(101);
  EXPECT_EQ(clock.rectangle.left.Value(), 462);
  EXPECT_EQ(clock.rectangle.right.Value(), 562);
  clock.rectangle.centerX.Set(100);
  EXPECT_EQ(clock.rectangle.left.Value(), 50);
  UpdateNode(*face, nullptr);
  ExpectNear(gw::Vec3TransformCoord({0, 0, 0}, face->world), {100, 384, 0});
  ExpectNear(gw::Vec3TransformCoord({50, 0, 0}, face->world), {150.5f, 384, 0});
  // Sizes at the ends of the range keep the edges inside int.
  clock.rectangle.centerX.Set(2147483600);
  clock.size.Set(4294967295u);
  EXPECT_EQ(clock.rectangle.right.Value(), 2147483647);
  EXPECT_LT(clock.rectangle.left.Value(), 0);
}

// ---- butterflies ----

struct Flight {
  MeshScope scope{1000, 600};
  DS_ButterflyConstructor kind;
  std::unique_ptr<MeshNode> body;
  AC_Butterfly* anim = nullptr;

  explicit Flight(uint32_t seed = 7) {
    gw::srand(seed);
    body = kind.CreateCreature();
    anim = static_cast<AC_Butterfly*>(body->animation.get());
  }
  // One frame with the given clock step.
  void Frame(float step) {
    kind.frameStep = step;
    kind.spriteClock += step;
    UpdateNode(*body, nullptr);
  }
};

TEST(Butterfly, WingsBeatFourteenDegreesAFrameAndTurnAtTheTop) {
  Flight f;
  f.anim->mode = f.anim->state = 0;
  f.anim->lastDecision = 1e9f;  // no decisions in between
  f.kind.spriteClock = 0;
  const float expected[] = {14, 28, 42, 56, 33.6f, 11.2f};
  for (float e : expected) {
    f.Frame(0.02f);
    EXPECT_NEAR(f.anim->wingAngle, e, 1e-3f);
  }
  EXPECT_EQ(f.anim->flapRate, -160);
  // The wings mirror each other and each shows the side that faces the viewer.
  EXPECT_TRUE(f.anim->Wing1()->front);
  EXPECT_FALSE(f.anim->Wing2()->front);
  const gw::Vec3 tip1 = gw::Vec3TransformCoord({140, 0, 0}, f.anim->Wing1()->wingMatrix);
  const gw::Vec3 tip2 = gw::Vec3TransformCoord({140, 0, 0}, f.anim->Wing2()->wingMatrix);
  EXPECT_NEAR(tip1.x, -tip2.x, 1e-3f);
  EXPECT_NEAR(tip1.y, tip2.y, 1e-3f);
  // Below the lower turning point the beat goes up again at 100.
  for (int i = 0; i < 10; ++i) f.Frame(0.02f);
  EXPECT_GE(f.anim->wingAngle, -55 - 160 * 0.14f - 1e-3f);
}

TEST(Butterfly, BankStaysWithinTwentyFiveDegreesWhileTurning) {
  Flight f(3);
  f.anim->heading = {0, 0, 350};
  f.anim->heading.Retarget(180, 60);
  float most = 0;
  for (int i = 0; i < 400; ++i) {
    f.Frame(0.02f);
    most = std::max(most, std::fabs(f.anim->bank.current));
    ASSERT_LE(std::fabs(f.anim->bank.current), 25.0f);
  }
  EXPECT_GT(most, 20.0f);  // it did bank into the turn
}

TEST(Butterfly, LeavingTheRangeTurnsItBack) {
  Flight f(5);
  f.kind.rangeLeft = 0.2f;
  f.kind.rangeRight = 0.8f;
  f.kind.rangeTop = 0.2f;
  f.kind.rangeBottom = 0.8f;
  // Left of the range: heading towards 0 at 350, speeding up to 300.
  f.anim->position = {50, 300, 0};
  f.anim->heading = {170, 170, 350};
  f.anim->lastDecision = 1e9f;
  f.kind.spriteClock = 0;
  f.Frame(0.02f);
  EXPECT_EQ(f.anim->heading.target, 0);
  EXPECT_EQ(f.anim->heading.rate, -350);
  EXPECT_EQ(f.anim->forward.target, 300);
  // Above it: glide wanted, sinking at 100.
  f.anim->position = {500, 20, 0};
  f.Frame(0.02f);
  EXPECT_EQ(f.anim->mode, 1);
  EXPECT_EQ(f.anim->climb.target, 100);
  // Right of it: heading -180; below it: climbing at -190.
  f.anim->position = {990, 590, 0};
  f.anim->heading = {10, 10, 350};
  f.Frame(0.02f);
  EXPECT_EQ(f.anim->heading.target, -180);
  EXPECT_EQ(f.anim->climb.target, -190);
  EXPECT_EQ(f.anim->mode, 0);
}

TEST(Butterfly, APauseMovesItByAtMostAFifthOfASecond) {
  Flight f(9);
  f.kind.Clock(0);
  const gw::Vec3 start = f.anim->position;
  f.anim->forward = {300, 300, 350};
  f.anim->heading = {0, 0, 350};
  f.anim->climb = {0, 0, 250};
  f.anim->lastDecision = 1e9f;
  f.kind.Clock(5.0f);  // five seconds at once
  EXPECT_FLOAT_EQ(f.kind.frameStep, 0.2f);
  UpdateNode(*f.body, nullptr);
  EXPECT_NEAR(f.anim->position.x - start.x, 60, 1e-2f);
}

TEST(Butterfly, SameSeedSameFlight) {
  // One after the other: they share the process-wide generator.
  Flight a(42);
  for (int i = 0; i < 200; ++i) a.Frame(0.02f);
  Flight b(42);
  for (int i = 0; i < 200; ++i) b.Frame(0.02f);
  EXPECT_EQ(a.anim->position.x, b.anim->position.x);
  EXPECT_EQ(a.anim->position.y, b.anim->position.y);
  Flight c(43);
  for (int i = 0; i < 200; ++i) c.Frame(0.02f);
  EXPECT_NE(a.anim->position.x, c.anim->position.x);
}

TEST(Butterfly, CountChangesAppendAndDropTheOldest) {
  MeshScope scope;
  DS_ButterflyConstructor kind;
  kind.count.Set(3);
  std::shared_ptr<DS_ABObj> object = kind.CreateRuntimeObject();
  auto& array = static_cast<DS_3DObjArray&>(*object);
  ASSERT_EQ(array.Creatures().size(), 3u);
  const MeshNode* third = array.Creatures()[2].get();
  array.Kind().count.Set(5);
  ASSERT_EQ(array.Creatures().size(), 5u);
  EXPECT_EQ(array.Creatures()[2].get(), third);
  const MeshNode* fourth = array.Creatures()[3].get();
  array.Kind().count.Set(2);
  ASSERT_EQ(array.Creatures().size(), 2u);
  EXPECT_EQ(array.Creatures()[0].get(), fourth);
  // Bodies in geometry 0, their wings in geometry 1.
  EXPECT_EQ(array.Geometries()[0].instances.size(), 2u);
  EXPECT_EQ(array.Geometries()[1].instances.size(), 4u);
  array.Kind().count.Set(0);
  EXPECT_TRUE(array.Creatures().empty());
  EXPECT_TRUE(array.Geometries()[1].instances.empty());
  // A huge count is held at the limit.
  array.Kind().count.Set(4000000000u);
  EXPECT_EQ(array.Creatures().size(), DS_3D_Obj_Ctrl::kMaxCreatures);
}

TEST(Butterfly, BuiltInMeshesBind) {
  MeshScope scope;
  DS_ButterflyConstructor kind;
  kind.image.Load({u"common_res.dll", 160});
  std::shared_ptr<DS_ABObj> object = kind.CreateRuntimeObject();
  auto& array = static_cast<DS_3DObjArray&>(*object);
  ASSERT_EQ(array.Geometries().size(), 2u);
  for (const MeshGeometry& g : array.Geometries()) {
    EXPECT_TRUE(g.Drawable());
    EXPECT_GT(g.root.radius, 0);
    EXPECT_EQ(g.primitiveType, gw::gfx::PrimitiveType::TriangleList);
  }
  EXPECT_FALSE(array.Geometries()[0].translucent);
  EXPECT_TRUE(array.Geometries()[1].translucent);
  // Without a wing picture the wings draw nothing.
  DS_ButterflyConstructor plain;
  std::shared_ptr<DS_ABObj> bare = plain.CreateRuntimeObject();
  EXPECT_FALSE(static_cast<DS_3DObjArray&>(*bare).Geometries()[1].Drawable());
}

// ---- stream blocks ----

TEST(MeshStreams, ButterflyBlocksOfBothVersions) {
  RegisterMeshKinds();
  for (uint32_t version : {1u, 2u}) {
    MeshBytes b;
    b.Tag(u"DS_ButterflyConstructor", version).Link(u"C:\\body.png", 11).Link(u"common_res.dll", 68).U32(70).U32(30);
    if (version >= 2) b.F(1.5f);
    b.Block3D(4, 120, 161, 69);
    size_t left = 99;
    auto d = gw::test::ReadDescription(b.Get(), &left);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(left, 0u);
    auto* k = dynamic_cast<DS_ButterflyConstructor*>(d.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->bodyImage.Key(), (ResourceKey{u"C:\\body.png", 11}));
    EXPECT_EQ(k->setting1.Value(), 70u);
    EXPECT_EQ(k->setting2.Value(), 30u);
    EXPECT_FLOAT_EQ(k->wingScale, version >= 2 ? 1.5f : 1.0f);
    EXPECT_EQ(k->count.Value(), 4u);
    EXPECT_EQ(k->size.Value(), 120u);
    EXPECT_EQ(k->image.Key(), (ResourceKey{u"common_res.dll", 161}));
    EXPECT_FLOAT_EQ(k->rangeLeft, 0.1f);
    EXPECT_FLOAT_EQ(k->rangeBottom, 0.8f);
    EXPECT_EQ(k->name, u"Meshes");
  }
}

TEST(MeshStreams, ClockBlockAndWriteBack) {
  RegisterMeshKinds();
  MeshBytes b;
  b.Tag(u"DS_ClockConstructor", 1).Rect(100, 300, 50, 250, 200, 150).Link(u"common_res.dll", 72);
  b.Block3D(1, 200, 71, 70);
  const std::vector<uint8_t> bytes = b.Get();
  auto d = gw::test::ReadDescription(bytes);
  auto* k = dynamic_cast<DS_ClockConstructor*>(d.get());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rectangle.left.Value(), 100);
  EXPECT_EQ(k->rectangle.centerY.Value(), 150);
  EXPECT_EQ(k->size.Value(), 200u);
  EXPECT_EQ(k->mesh.Key(), (ResourceKey{u"common_res.dll", 70}));
  EXPECT_EQ(gw::test::WriteTagged(*k), bytes);
}

TEST(MeshStreams, DriftingMeshBlock) {
  RegisterMeshKinds();
  ResourceLink mesh;
  mesh.moduleName = u"common_res.dll";
  mesh.resourceId = 165;
  ResourceLink image;
  image.path = u"C:\\leaf.png";
  image.payload = {1, 2, 3};
  MeshBytes b;
  b.Tag(u"DS_3D_in_2D_array_Constructor", 1).Str(u"Leaves").U32(12).Link(mesh).Link(image);
  b.U32(40).U32(60).U32(20).U32(5).U32(150).U32(90);
  b.ObjectBlock(u"Leaves");
  const std::vector<uint8_t> bytes = b.Get();
  size_t left = 99;
  auto d = gw::test::ReadDescription(bytes, &left);
  auto* k = dynamic_cast<DS_3D_in_2D_array_Constructor*>(d.get());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(k->count.Value(), 12u);
  EXPECT_EQ(k->mesh, mesh);
  EXPECT_EQ(k->image, image);
  EXPECT_EQ(k->settings.size.Value(), 40u);
  EXPECT_EQ(k->settings.speed.Value(), 60u);
  EXPECT_EQ(k->settings.sway.Value(), 20u);
  EXPECT_EQ(k->settings.changeRate.Value(), 5u);
  EXPECT_EQ(k->settings.spin.Value(), 150u);
  EXPECT_EQ(k->settings.direction.angle, 90u);
  EXPECT_NEAR(k->settings.direction.along.x, 0, 1e-6f);
  EXPECT_NEAR(k->settings.direction.along.y, -1, 1e-6f);  // upwards
  EXPECT_NEAR(k->settings.direction.across.x, -1, 1e-6f);
  EXPECT_EQ(gw::test::WriteTagged(*k), bytes);
}

// ---- drifting meshes ----

struct EdgeCase {
  unsigned direction;
  gw::Vec2 start;      // just outside the edge it drifts through
  bool fixedX;         // re-enters with this x (else with this y)
  float reentry;       // the fixed coordinate after re-entry
};

TEST(DriftingMeshes, ReenterAtTheOppositeEdge) {
  MeshScope scope(1000, 500);
  const EdgeCase cases[] = {
      {0, {1021, 250}, true, -20},   // out at the right, in at the left
      {180, {-21, 250}, true, 1020},  // out at the left, in at the right
      {90, {500, -21}, false, 520},   // out at the top, in at the bottom
      {270, {500, 521}, false, -20},  // out at the bottom, in at the top
  };
  for (const EdgeCase& c : cases) {
    gw::srand(1);
    LeafFallSettings s;
    s.size.Set(40);
    s.direction.SetAngle(c.direction);
    DS_LeafFallAnim anim(s);
    MeshNode node;
    node.radius = 10;
    gw::SetDriftTime(0);
    anim.lastTime = 0;
    anim.placement = gw::MatrixTranslation(c.start.x, c.start.y, 0);
    gw::SetDriftTime(0.02f);
    anim.Animate(node);
    const float x = anim.placement.m[3][0], y = anim.placement.m[3][1];
    if (c.fixedX) {
      EXPECT_FLOAT_EQ(x, c.reentry) << c.direction;
      EXPECT_GE(y, 0);
      EXPECT_LE(y, 500);
    } else {
      EXPECT_FLOAT_EQ(y, c.reentry) << c.direction;
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 1000);
    }
    // Drawn at its place, scaled so that its bounding sphere spans `size`.
    const gw::Vec3 centre = gw::Vec3TransformCoord({0, 0, 0}, node.world);
    EXPECT_NEAR(centre.x, x, 60);
    const gw::Vec3 edge = gw::Vec3TransformCoord({10, 0, 0}, node.world);
    EXPECT_NEAR(gw::Vec3Length(edge - centre), 20, 1e-2f);
  }
}

TEST(DriftingMeshes, DriftStraightWithoutSwayAndClampAPause) {
  MeshScope scope(1000, 500);
  gw::srand(2);
  LeafFallSettings s;
  s.size.Set(40);
  s.speed.Set(50);
  DS_LeafFallAnim anim(s);
  MeshNode node;
  node.radius = 5;
  anim.placement = gw::MatrixTranslation(100, 200, 0);
  anim.lastTime = 0;
  gw::SetDriftTime(0.1f);
  anim.Animate(node);
  const float k = 0.1f * anim.speedFactor * 50 * 50;
  EXPECT_NEAR(anim.placement.m[3][0], 100 + k, 1e-3f);
  EXPECT_FLOAT_EQ(anim.placement.m[3][1], 200);
  EXPECT_EQ(anim.wobbleX.angle, anim.wobbleX.rate);  // no sway: no wobble
  // Ten seconds at once move it by a fifth of a second's worth.
  gw::SetDriftTime(10.1f);
  anim.Animate(node);
  EXPECT_NEAR(anim.placement.m[3][0], 100 + k + 0.2f * anim.speedFactor * 2500, 1e-2f);
}

// Objects are made when the show loads, before any picture is on screen: the meshes still start
// spread over the picture they first drift on, not bunched at its corner.
TEST(DriftingMeshes, MadeBeforeAnyPictureStartSpreadOverTheFirstOne) {
  gw::srand(3);
  LeafFallSettings s;
  s.speed.Set(0);
  std::vector<std::unique_ptr<DS_LeafFallAnim>> leaves;
  for (int i = 0; i < 16; ++i) leaves.push_back(std::make_unique<DS_LeafFallAnim>(s));
  MeshScope scope(1000, 500);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto& leaf : leaves) {
    MeshNode node;
    node.radius = 5;
    leaf->Animate(node);
    const float x = leaf->placement.m[3][0], y = leaf->placement.m[3][1];
    EXPECT_TRUE(x >= 0 && x <= 1000 && y >= 0 && y <= 500) << x << ", " << y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_GT(maxX - minX, 400);
  EXPECT_GT(maxY - minY, 200);
}

TEST(DriftingMeshes, MeshesAreMadeOnceCentredOnTheirSphere) {
  MeshScope scope(1000, 500);
  DS_3D_in_2D_array_Constructor kind;
  kind.mesh.moduleName = u"common_res.dll";
  kind.mesh.resourceId = 165;
  kind.image.moduleName = u"common_res.dll";
  kind.image.resourceId = 166;
  kind.count.Set(7);
  kind.settings.size.Set(50);
  std::shared_ptr<DS_ABObj> object = kind.CreateRuntimeObject();
  auto& array = static_cast<DS_3D_in_2D_array&>(*object);
  const MeshGeometry& g = array.Geometry();
  EXPECT_TRUE(g.Drawable());
  ASSERT_EQ(g.root.children.size(), 7u);
  const MeshNode& leaf = *g.root.children[0];
  EXPECT_GT(leaf.radius, 40);
  EXPECT_EQ(leaf.base.m[3][1], -g.root.centre.y);
  // Raising the count later leaves the meshes as they are.
  static_cast<DS_3D_in_2D_array_Constructor&>(array.Description()).count.Set(20);
  EXPECT_EQ(g.root.children.size(), 7u);
  // Two objects on the same links share the mesh and the texture.
  std::shared_ptr<DS_ABObj> other = kind.CreateRuntimeObject();
  EXPECT_EQ(static_cast<DS_3D_in_2D_array&>(*other).Geometry().vertexBuffer, g.vertexBuffer);
  EXPECT_EQ(static_cast<DS_3D_in_2D_array&>(*other).Geometry().texture, g.texture);
  // A mesh link that names only a file on disk gives nothing (the disk is not read).
  DS_3D_in_2D_array_Constructor onDisk;
  onDisk.mesh.path = u"/etc/passwd";
  onDisk.count.Set(3);
  std::shared_ptr<DS_ABObj> none = onDisk.CreateRuntimeObject();
  EXPECT_FALSE(static_cast<DS_3D_in_2D_array&>(*none).Geometry().Drawable());
  none->UpdateFrame(1);  // nodes of a mesh that failed keep still and draw nothing
  // A huge count is held at the limit.
  DS_3D_in_2D_array_Constructor many = kind;
  many.count.Set(4000000000u);
  std::shared_ptr<DS_ABObj> held = many.CreateRuntimeObject();
  EXPECT_EQ(static_cast<DS_3D_in_2D_array&>(*held).Geometry().root.children.size(),
            DS_3D_in_2D_array_Constructor::kMaxMeshes);
}

// ---- mesh payloads ----

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(MeshPayloads, BadOrHugeCountsAreRefusedWithAClearError) {
  gw::gfx::RecordingDevice device(64, 64);
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // a part of the error message
  };
  const Case cases[] = {
      {"huge vertex count", "xof 0302txt 0032\nMesh m { 4000000000; 0;0;0;; 1; 3;0,0,0;; }", ""},
      {"vertex count past the data", "xof 0302txt 0032\nMesh m { 5; 0;0;0;, 1;0;0;; 1; 3;0,1,2;; }", ""},
      {"index out of range", "xof 0302txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }", ""},
      {"no faces", "xof 0302txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0;; }", ""},
      {"not an X file", "hello", ""},
      {"empty", "", "no bytes"},
  };
  for (const Case& c : cases) {
    gw::Error error;
    EXPECT_EQ(gw::store::CreateMeshRecord(device, Bytes(c.text), 32, &error), nullptr) << c.what;
    EXPECT_FALSE(error.message.empty()) << c.what;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
  }
  gw::Error error;
  const std::string ok = "xof 0302txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
  auto record = gw::store::CreateMeshRecord(device, Bytes(ok), 32, &error);
  ASSERT_NE(record, nullptr) << error.message;
  EXPECT_EQ(record->faceCount, 1u);
}

}  // namespace
