#pragma once
// The description of a scene object: the serialisable form the object stream carries. It
// holds the object's settings and its timeline and creates the run-time object (DS_ABObj)
// that the slide updates and draws.
//
// Kinds derive from it, write their own block(s) and, where their layout puts it, the
// common block of this class (SerializeObjectBlock):
//
//   "DS_ABObj_Constructor", uint32 version (3), string name,
//   v >= 3: uint32 depth,   v >= 2: "DS_TimeLineControl" tagged timeline
//
// Versions 1 and 2 keep the default depth 100; version 1 keeps the default timeline.
//
// Registering a kind takes GW_DOC_CLASS_NAME(Kind) in the class, one line in
// classes/class_list.inc and GW_DEFINE_CLASS_READER(ObjectRegistry, Kind) in the kind's
// .cpp (doc/adding-a-kind.md); the reader constructs the kind with its defaults and lets
// its Serialize read the blocks.
//
// Virtual operations, numbered as doc/object-operations.md lists them (slots 13 to 17 hold
// no behaviour and have no function here; kinds' own operations are numbered after 18).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/ds_string.h"
#include "base/rect.h"
#include "doc/ds_iof_item.h"
#include "objects/ds_time_line_control.h"
#include "objects/object_texture_info.h"
#include "params/media_param_t.h"

class DS_ABObj;

class DS_ABObj_Constructor : public DS_IOF_Item {
 public:
  // The kind code every description answers (area-effect objects answer 4 and sound
  // objects 1 on their own, see DS_ABObj).
  static constexpr int32_t kKindDescription = 3;
  // Newest layout of the common block.
  static constexpr uint32_t kObjectBlockVersion = 3;
  static constexpr unsigned kDefaultDepth = 100;

  // 1: deletes the timeline with the description.
  ~DS_ABObj_Constructor() override;
  DS_ABObj_Constructor& operator=(const DS_ABObj_Constructor&) = delete;

  // 3, 4: pointer hooks with a window point; only the text link uses them.
  virtual int32_t PointerOver(int32_t x, int32_t y) { return 0; }
  virtual void PointerClick(int32_t x, int32_t y) {}
  // 5
  virtual int32_t GetKind() const { return kKindDescription; }
  // 6: no image, mode 0, 0, factor 1.
  virtual gw::ObjectTextureInfo GetTextureInfo() const { return {}; }
  // 7: notification hook.
  virtual void Signal(int32_t code) {}
  // 8: appends what the object covers and answers whether that is the whole view. Base:
  // the whole picture (0, 0, picture width, picture height) of the current screen view.
  virtual bool CollectBounds(std::vector<gw::PictureRect>& rectangles) const;
  // 9: a new run-time object owning a clone of this description (made with Clone), never
  // this description itself. Kinds use DS_ABObj::Create.
  virtual std::shared_ptr<DS_ABObj> CreateRuntimeObject() const = 0;
  // 10: area effects take a new identity for their painted mask.
  virtual void NewIdentity() {}
  // 11: the timeline's run-time state back to a slide start.
  virtual void RestartTimeline() { timeline_.Reset(); }
  // 12: true; area effects and the airbrush generators answer false.
  virtual bool FlagQuery() const { return true; }
  // 18: a copy of the same kind (each concrete kind implements it with its copy
  // constructor); the copy's timeline restarts, see DS_TimeLineControl's copy.
  virtual std::unique_ptr<DS_ABObj_Constructor> Clone() const = 0;

  DS_TimeLineControl& Timeline() { return timeline_; }
  const DS_TimeLineControl& Timeline() const { return timeline_; }

  // Percent: 100 lies in the picture plane, more behind it, less in front of it. A stored
  // 0 is kept as read (so it is written back unchanged) and drawn in the picture plane.
  MediaParamT<unsigned> depth{kDefaultDepth};
  // The editor's label ("Wave brush", "Flight"); not used by playback.
  ds_string name;

 protected:
  DS_ABObj_Constructor();
  // Copies depth, name and the timeline (which keeps its settings and envelopes, not its
  // run-time state).
  DS_ABObj_Constructor(const DS_ABObj_Constructor& other);

  // The common block, at the point of the kind's layout that holds it. Reads every
  // version (1 .. 3, and a newer one as 3); writes version 3.
  void SerializeObjectBlock(gw::Archive& ar);

 private:
  void SerializeObjectFields(gw::Archive& ar, uint32_t version);

  DS_TimeLineControl timeline_;
};
