#pragma once
// A branching lightning bolt from startPoint to endPoint: a tree of point lists made by
// random midpoint displacement, smoothed, given branches by a plan drawn from three
// branch counts, and drawn every frame as strips of quads in two layers (0: the wide glow
// in `color`, 1: the narrow core in `color2`, both with texture set 0), combined with the
// scene by the glow pass ("BlendMask_Max" into the two textures of the render target,
// then "Main" with the glow as the light it adds and the core laid over it). A new bolt is built whenever the timeline leaves its invisible state;
// with randomBolt off the generator is seeded with `seed` for the build, so the same
// settings always give the same bolt (the shared generator's sequence is restored after
// the build, so other effects do not replay theirs with every strike).
//
// Block: "DS_LightningGN", uint32 version (2), uint32 glowWidth, levels, jitter, seed,
// branchLength, branchAngle, tipWidth, branches1, branches2, branches3, flicker,
// boltWidth, int32 randomBolt, then the DS_StringGenerator block. Version 1 has seven
// further uint32 e1 .. e7 between branches3 and flicker, turned into the timeline once it
// is read: fadeIn = e1 / 10, fadeOut = e2 / 10, visibleDuration = e3 / 10 (both bounds),
// hiddenDuration = e4 / 10 .. e5 / 10 (hundredths, integer division), mode 1; e6 and e7
// are dropped.
#include <cstddef>
#include <vector>

#include "particles/ds_string_generator.h"

class DS_LightningGN final : public DS_StringGenerator {
 public:
  // A hostile show cannot make the tree huge: subdivision passes, branch counts and the
  // points of the whole tree are bounded. A bolt whose full depth would not fit in the
  // points left is subdivided less; a branch for which not even its two ends fit is not
  // built.
  static constexpr unsigned kMaxLevels = 12;
  static constexpr unsigned kMaxBranches = 1024;
  static constexpr size_t kMaxPoints = 16384;
  // Bounds of the factors a build uses (values beyond make no sensible bolt, and would
  // drive coordinates towards infinity).
  static constexpr float kMaxJitter = 4.0f;
  static constexpr float kMaxBranchLength = 10.0f;
  static constexpr float kMaxCoordinate = 1.0e6f;

  // One point of a bolt; its own branch is a bolt that starts here.
  struct BoltPoint {
    D3DXVECTOR3 position{};
    float width = 1.0f;       // width factor
    float brightness = 1.0f;  // 1 at a bolt's start (of the main bolt) .. 0 at its end
    std::vector<BoltPoint> branch;
  };
  using Bolt = std::vector<BoltPoint>;
  // A branch to come: the branches it has in turn.
  struct PlanItem {
    std::vector<PlanItem> items;
  };

  DS_LightningGN() = default;
  DS_LightningGN(const DS_LightningGN& other);
  ~DS_LightningGN() override;

  GW_DOC_CLASS_NAME(DS_LightningGN)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The glow pass lays the scene drawn so far under the bolt: without the scene as it is
  // now, whatever was drawn just before the bolt would vanish. True, whatever blendMode.
  bool NeedsSceneTexture() const override { return true; }
  // The base binding, a bolt, the render target and two layers.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // Remembers the object time; a new bolt when the timeline has left its invisible state
  // since the last one; then both layers are filled.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // The glow pass (see the header comment); without an effect or a render target the
  // glow and then the core are drawn straight over the scene.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;
  // The timeline's reset, and the remembered object time back to 0 (the bolt stays).
  void RestartTimeline() override;

  // Builds a new bolt tree from the settings (seeding the generator unless randomBolt).
  void BuildTree();
  // The branch plan: branches1 first-level items holding the branches2 second-level items
  // (each given to a random one) which hold the branches3 third-level items (the same).
  std::vector<PlanItem> MakePlan();
  // Brightness factor of a point of brightness x in the timeline's current state.
  float BrightnessFactor(float x) const;

  const Bolt& Tree() const { return tree_; }
  // Points of the whole tree, and the quads the two layers get for it.
  size_t PointCount() const;
  size_t GlowQuadCount() const;
  size_t CoreQuadCount() const;

  // ---- Members (stream order) ----
  MediaParamT<unsigned> glowWidth{0};         // glow width in pixels at width factor 1
  MediaParamT<unsigned> levels{0};            // subdivision passes of the main bolt
  UINTSclaleTo<float> jitter{0, 0.004f};      // sideways move of a new midpoint / segment
  MediaParamT<unsigned> seed{0};              // the generator's seed without randomBolt
  UINTSclaleTo<float> branchLength{0, 0.01f};   // of the distance to the parent's end
  UINTSclaleTo<float> branchAngle{0, 0.015707964f};  // radians from the parent's end
  UINTSclaleTo<float> tipWidth{0, -0.01f, 1.0f};     // width factor at each bolt's end
  MediaParamT<unsigned> branches1{0};
  MediaParamT<unsigned> branches2{0};
  MediaParamT<unsigned> branches3{0};
  UINTSclaleTo<float> flicker{0, 0.01f};      // brightness flicker while steady
  MediaParamT<unsigned> boltWidth{0};         // core width in pixels at width factor 1
  MediaParamT<int> randomBolt{0};             // non-zero: every bolt differs

 private:
  struct BuildSettings;
  void BuildBolt(const BuildSettings& s, const D3DXVECTOR3& start, const D3DXVECTOR3& end, Bolt& points,
                 unsigned passes, float width, const std::vector<PlanItem>& plan, float brightness);
  void Fill(DS_ParticlesObj& particlesObj);
  struct FillState;
  void FillBolt(FillState& f, const Bolt& bolt) const;

  Bolt tree_;
  float objectTime_ = 0.0f;
  bool armed_ = false;
  size_t pointsLeft_ = 0;  // the build's budget
};
