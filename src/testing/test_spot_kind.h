#pragma once
// A small object kind for the framework tests and the object fuzz target only (registered
// under a test name, never under a real class name): a coloured square of `size` pixels at
// the top-left corner of the target, drawn through the renderer as one pre-transformed quad
// with an opacity of intensity × 255.
//
// Layout: "GwTestSpot", version (2), uint32 colour 0x00BBGGRR, v >= 2: float32 size, then
// the common "DS_ABObj_Constructor" block.
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "objects/ds_abobj.h"
#include "objects/ds_abobj_constructor.h"
#include "platform/gfx/resources.h"

namespace objtest {

// What the test objects saw, in call order.
struct Event {
  std::string what;  // "update" or "render"
  std::u16string name;
  float time = 0;       // object time (update)
  float intensity = 0;  // timeline intensity at the call
};

struct Counters {
  int descriptionsAlive = 0;
  int objectsAlive = 0;
};
Counters& Live();

class TestSpotConstructor final : public DS_ABObj_Constructor {
 public:
  TestSpotConstructor();
  TestSpotConstructor(const TestSpotConstructor& other);
  ~TestSpotConstructor() override;

  std::u16string_view ClassName() const override { return u"GwTestSpot"; }
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  MediaParamT<unsigned> color{0x00FFFFFFu};
  float size = 16.0f;
  // Not stored; copied with the description.
  bool readsScene = false;
  std::vector<Event>* events = nullptr;
};

class TestSpotObj final : public DS_ABObj {
 public:
  explicit TestSpotObj(std::unique_ptr<DS_ABObj_Constructor> description);
  ~TestSpotObj() override;

  // Records the call and the scene texture it was offered, and draws Quad().
  void Render(DS_ABRender& renderContext) override;
  // The square, opacity intensity × 255.
  gw::OverlayQuad Quad() const;
  void Signal(int32_t code, int32_t arg) override { Description().Signal(code); }
  void FitToPicture() override {}
  bool NeedsSceneTexture() const override { return spot_.readsScene; }
  void Update(float objectTime) override;
  void PrepareDeviceObjects() override { ++prepared; }

  const TestSpotConstructor& Spot() const { return spot_; }
  float lastObjectTime = -1;
  int updates = 0;
  gw::gfx::TexturePtr lastScene;
  int prepared = 0;

 private:
  TestSpotConstructor& spot_;  // the clone this object owns, as its own type
};

// Registers GwTestSpot in the object registry (idempotent).
void RegisterTestSpot();

}  // namespace objtest
