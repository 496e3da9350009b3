#pragma once
// A run-time scene object: what the slide updates and the slide's renderer draws every
// frame. It owns a clone of its description and reads its settings and its timeline from
// that clone; it never refers to the description it was created from.
//
// Slides hold run-time objects by counted reference (std::shared_ptr<DS_ABObj>): copying
// adds a count, the last release deletes the object through its virtual destructor, which
// deletes the description clone and with it the timeline.
//
// Per frame, on the current slide (show time t in seconds):
//   UpdateFrame(t)     timeline.Advance(t) gives the object time; Update(object time).
//                      Hidden objects are updated too: their time keeps running.
//   SetLoopTime(p)     after all objects are updated, p = t mod the slide's loop period.
//   drawing            the renderer walks the objects from the last to the first; before
//                      an object whose NeedsSceneTexture() is true it hands over the scene
//                      drawn so far; if IsVisible() it applies Depth() and calls
//                      Render(renderer). Objects fade themselves by Intensity().
//
// Virtual operations, numbered as doc/object-operations.md lists them (slot 9 holds no
// behaviour and has no function here; kinds' own operations are numbered after 14).
#include <cassert>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "base/rect.h"
#include "objects/ds_abobj_constructor.h"
#include "objects/scene_drawable.h"
#include "params/param_types.h"

class DS_ABRender;

// It is what the renderer draws, so it is a gw::SceneDrawable itself.
class DS_ABObj : public gw::SceneDrawable {
 public:
  static constexpr int32_t kKindSound = 1;
  static constexpr int32_t kKindAreaEffect = 4;

  // The common creation of every kind: clone `description` with its kind's Clone, give
  // the clone to a new Object (constructed from the clone and `args`), let the object
  // prepare its device resources; the object starts visible.
  template <class Object, class... Args>
  static std::shared_ptr<Object> Create(const DS_ABObj_Constructor& description, Args&&... args);

  DS_ABObj(const DS_ABObj&) = delete;
  DS_ABObj& operator=(const DS_ABObj&) = delete;

  // 1: deletes the description clone.
  ~DS_ABObj() override;
  // 2: draws through the slide's renderer; called only while visible.
  void Render(DS_ABRender& renderContext) override = 0;
  // 3: every kind passes `code` to its description's Signal or ignores both.
  virtual void Signal(int32_t code, int32_t arg) = 0;
  // 4: sprites recompute their pixel bounds from the picture size; others do nothing.
  virtual void FitToPicture() = 0;
  // 5: sound objects use it as their activation switch.
  virtual void SetVisible(bool on) { visible_ = on; }
  // 6: true for kinds that read the scene drawn before them.
  bool NeedsSceneTexture() const override { return false; }
  // 7: the description's kind; area effects answer 4, sound objects 1.
  virtual int32_t GetKind() const { return description_->GetKind(); }
  // 8: a window point; sprite and 3D arrays test it against their objects.
  virtual bool HitTest(const POINT& point) const { return false; }
  // 10: at every start of the slide: the timeline starts again from object time 0.
  virtual void Restart() { description_->RestartTimeline(); }
  // 11: appends the rectangles the object covers; answers whether it covers the view.
  virtual bool CollectBounds(std::vector<gw::PictureRect>& rectangles) const {
    return description_->CollectBounds(rectangles);
  }
  // 12: advances the object to `objectTime`, seconds of the object's own clock.
  virtual void Update(float objectTime) = 0;
  // 13, 14: device resources made from the description (effects, textures, surfaces).
  // Prepare runs once at creation; after a device reset the slide's owner calls Release,
  // then Prepare again. Prepare must cope with being called again.
  virtual void PrepareDeviceObjects() {}
  virtual void ReleaseDeviceObjects() {}

  // ---- the frame, as the slide drives it ----
  // Object time from the timeline, then Update; answers the object time.
  float UpdateFrame(float showTime);
  void SetLoopTime(float loopTime) { description_->Timeline().SetLoopTime(loopTime); }
  // The timeline's fade factor in [0, 1] by which the object scales its own strength.
  float Intensity() const { return description_->Timeline().Intensity(); }

  // ---- what the renderer reads ----
  bool IsVisible() const override { return visible_; }
  // The description's depth in percent; a depth of 0 (meaningless) reads as 100.
  unsigned Depth() const override {
    const unsigned d = description_->depth.Value();
    return d == 0 ? DS_ABObj_Constructor::kDefaultDepth : d;
  }

  const DS_ABObj_Constructor& Description() const { return *description_; }
  DS_ABObj_Constructor& Description() { return *description_; }
  const DS_TimeLineControl& Timeline() const { return description_->Timeline(); }

 protected:
  // Takes ownership of the description clone (not null).
  explicit DS_ABObj(std::unique_ptr<DS_ABObj_Constructor> description);

  // The clone as the kind's own description type.
  template <class Kind>
  Kind& DescriptionAs() const {
    return static_cast<Kind&>(*description_);
  }

 private:
  std::unique_ptr<DS_ABObj_Constructor> description_;
  bool visible_ = true;
};

template <class Object, class... Args>
std::shared_ptr<Object> DS_ABObj::Create(const DS_ABObj_Constructor& description,
                                         Args&&... args) {
  std::unique_ptr<DS_ABObj_Constructor> clone = description.Clone();
  assert(clone != nullptr);
  // A kind that inherits Clone from its base would lose its own settings here.
  [[maybe_unused]] const DS_ABObj_Constructor& made = *clone;
  assert(typeid(made) == typeid(description));
  auto object = std::make_shared<Object>(std::move(clone), std::forward<Args>(args)...);
  object->PrepareDeviceObjects();
  return object;
}
