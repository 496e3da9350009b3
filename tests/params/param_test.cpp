// Parameters and controls: change propagation, registration, lifetimes and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "params/ds_fun_light_ctrl.h"
#include "params/ds_fun_light_ctrl2.h"
#include "params/media_control_list.h"
#include "params/media_control_t.h"
#include "params/media_param_t.h"

namespace {

// Appends its name and the value it saw to a shared log on every call.
template <class T>
class Recorder : public MediaControlT<MediaParamTB<T>> {
 public:
  // The base constructor registers the recorder with the parameter. A null parameter is allowed,
  // as the removal test relies on.
  Recorder(MediaParamTB<T>* param, std::string name, std::vector<std::string>* log)
      : MediaControlT<MediaParamTB<T>>(param), name_(std::move(name)), log_(log) {}
  // Saves the source it was given. For arithmetic types it logs "name=value" with the value read
  // back from the parameter at call time; other types log only the name, since std::to_string does
  // not take them.
  void OnChange(MediaControl* source) override {
    sources.push_back(source);
    if constexpr (std::is_arithmetic_v<T>) {
      log_->push_back(name_ + "=" + std::to_string(this->param_->Value()));
    } else {
      log_->push_back(name_);
    }
  }
  std::vector<MediaControl*> sources;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

// Each parameter registers its undo control first at construction. Set stores the new value before
// walking the list, so every control reads 5. The source defaults to nullptr.
TEST(MediaParam, SetNotifiesInRegistrationOrderAfterStoring) {
  Log log;
  MediaParamT<int> p(1);
  Recorder<int> a(&p, "a", &log), b(&p, "b", &log);
  p.Set(5);
  EXPECT_EQ(log, (Log{"a=5", "b=5"}));
  EXPECT_EQ(p.UndoControl().Cached(), 5);  // the undo control, first in the list, ran too
  EXPECT_EQ(a.sources, std::vector<MediaControl*>{nullptr});
}

// Setting the value the parameter already holds is no change, so no control, including the undo
// control, is called.
TEST(MediaParam, SetToCurrentValueCallsNoControl) {
  Log log;
  MediaParamT<int> p(7);
  Recorder<int> a(&p, "a", &log);
  p.Set(7);
  EXPECT_TRUE(log.empty());
}

// The control passed as source is skipped; every other control gets that same pointer as its
// source.
TEST(MediaParam, SetWithSourceSkipsOnlyThatControl) {
  Log log;
  MediaParamT<int> p;
  Recorder<int> a(&p, "a", &log), b(&p, "b", &log), c(&p, "c", &log);
  p.Set(3, &b);
  EXPECT_EQ(log, (Log{"a=3", "c=3"}));
  EXPECT_EQ(a.sources, std::vector<MediaControl*>{&b});
  EXPECT_EQ(p.UndoControl().Cached(), 3);
}

// AddControl does not check for duplicates, so a is listed twice and called twice. RemoveControl
// drops every entry for a at once, leaving only the undo control.
TEST(MediaParam, ControlRegisteredTwiceIsCalledTwiceAndRemovedInOneCall) {
  Log log;
  MediaParamT<int> p;
  Recorder<int> a(&p, "a", &log);
  p.AddControl(&a);
  EXPECT_EQ(p.ControlCount(), 3u);  // undo + a + a
  p.Set(1);
  EXPECT_EQ(log, (Log{"a=1", "a=1"}));
  p.RemoveControl(&a);
  EXPECT_EQ(p.ControlCount(), 1u);
  log.clear();
  p.Set(2);
  EXPECT_TRUE(log.empty());
}

// Destroying the parameter clears Param() on its controls. The control's later destruction then
// has no parameter to unregister from.
TEST(MediaParam, ParameterDestroyedBeforeItsControlClearsTheReference) {
  Log log;
  auto p = std::make_unique<MediaParamT<int>>(1);
  auto a = std::make_unique<Recorder<int>>(p.get(), "a", &log);
  EXPECT_EQ(a->Param(), p.get());
  p.reset();
  EXPECT_EQ(a->Param(), nullptr);
  a.reset();  // must not touch the dead parameter (the sanitizer build checks this)
}

// A control leaving scope removes itself from its parameter, so a later Set reaches only the undo
// control.
TEST(MediaParam, ControlDestroyedFirstUnregisters) {
  Log log;
  MediaParamT<int> p;
  {
    Recorder<int> a(&p, "a", &log);
    EXPECT_EQ(p.ControlCount(), 2u);
  }
  EXPECT_EQ(p.ControlCount(), 1u);
  p.Set(4);
  EXPECT_TRUE(log.empty());
}

// Equality is exact per type; a change is whatever == does not call equal.
TEST(MediaParam, EqualityIsExactPerType) {
  // NaN to NaN notifies every time because == is false. From NaN, Set(0.0) notifies once, and -0.0
  // after it does not, since 0.0 == -0.0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Log log;
  {
    MediaParamT<float> f(nan);
    Recorder<float> r(&f, "f", &log);
    f.Set(nan);
    f.Set(nan);
    EXPECT_EQ(log.size(), 2u) << "NaN never equals itself";
    log.clear();
    f.Set(0.0f);
    f.Set(-0.0f);  // == says equal
    EXPECT_EQ(log.size(), 1u);
  }
  {
    log.clear();
    MediaParamT<D3DXVECTOR3> v(D3DXVECTOR3{1, 2, 3});
    Recorder<D3DXVECTOR3> r(&v, "v", &log);
    v.Set({1, 2, 3});
    EXPECT_TRUE(log.empty());
    // Vectors compare per component, so a NaN in z makes every Set differ.
    v.Set({1, 2, nan});
    v.Set({1, 2, nan});
    EXPECT_EQ(log.size(), 2u);
  }
  {
    log.clear();
    MediaParamT<ds_string> s(u"ab");
    Recorder<ds_string> r(&s, "s", &log);
    s.Set(u"ab");
    EXPECT_TRUE(log.empty());
    // Strings compare by length as well as content, so an embedded NUL code unit counts.
    s.Set(ds_string(u"ab\0", 3));  // longer by a NUL code unit: different
    EXPECT_EQ(log.size(), 1u);
  }
  {
    log.clear();
    MediaParamTB<POINT> pt(POINT{1, 2});
    Recorder<POINT> r(&pt, "pt", &log);
    pt.Set({1, 2});
    pt.Set({2, 1});
    EXPECT_EQ(log.size(), 1u);
  }
}

// Load changes the value without calling any control, so the undo cache keeps the old 1. Sync
// changes the value and the cache but still calls no other control.
TEST(MediaParam, LoadIsSilentAndSyncOnlyFeedsTheUndoCache) {
  Log log;
  MediaParamT<int> p(1);
  Recorder<int> a(&p, "a", &log);
  p.Load(2);
  EXPECT_EQ(p.Value(), 2);
  EXPECT_EQ(p.UndoControl().Cached(), 1);
  p.Sync(3);
  EXPECT_EQ(p.Value(), 3);
  EXPECT_EQ(p.UndoControl().Cached(), 3);
  EXPECT_TRUE(log.empty());
}

// The copy gets the value and a fresh undo control with the value cached and an empty history. It
// gets none of p's other controls, so a does not hear q's change.
TEST(MediaParam, CopyTakesTheValueButNoControlsOrHistory) {
  Log log;
  MediaParamT<int> p(9);
  Recorder<int> a(&p, "a", &log);
  p.UndoControl().Checkpoint();
  MediaParamT<int> q(p);
  EXPECT_EQ(q.Value(), 9);
  EXPECT_EQ(q.ControlCount(), 1u);
  EXPECT_EQ(q.UndoControl().Cached(), 9);
  EXPECT_EQ(q.UndoControl().HistorySize(), 0u);
  q.Set(10);
  EXPECT_TRUE(log.empty());
}

// A control that removes another during a walk: the removed one is not called, and the
// list is whole again afterwards.
class Remover : public MediaControl {
 public:
  // Registers itself on construction. During notification it removes a control registered after
  // it, then removes itself.
  Remover(MediaParam* p, MediaControl* victim) : param_(p), victim_(victim) { p->AddControl(this); }
  void OnChange(MediaControl*) override {
    param_->RemoveControl(victim_);
    param_->RemoveControl(this);
  }

 private:
  MediaParam* param_;
  MediaControl* victim_;
};

// The remover comes before later in the list, so later is removed before its turn and never logs.
// Afterwards only the undo control remains, so the list was compacted correctly after the walk.
TEST(MediaParam, ControlsRemovedDuringNotificationAreSkipped) {
  Log log;
  MediaParamT<int> p;
  auto later = std::make_unique<Recorder<int>>(nullptr, "later", &log);
  Remover remover(&p, later.get());
  p.AddControl(later.get());
  p.Set(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(p.ControlCount(), 1u);
  p.RemoveControl(later.get());
}

// A control that clamps its own parameter, passing itself as the source: it is not called
// back for its own change, and the controls after it see both values in order.
class Clamp : public MediaControlT<MediaParamTB<int>> {
 public:
  // Reacts to its own parameter and pushes values above 10 back down to 10.
  explicit Clamp(MediaParamTB<int>* p) : MediaControlT(p) {}
  void OnChange(MediaControl*) override {
    ++calls;
    if (param_->Value() > 10) param_->Set(10, this);
  }
  int calls = 0;
};

// Trace: Set(50) calls undo, then clamp, which sees 50 and calls Set(10, clamp). That nested walk
// calls undo and after (logging "after=10") but skips clamp. The outer walk then reaches after,
// which reads the current 10, so "after=10" appears twice and clamp runs once.
TEST(MediaParam, NestedSetFromAControlSkipsThatControl) {
  Log log;
  MediaParamT<int> p;
  Clamp clamp(&p);
  Recorder<int> after(&p, "after", &log);
  p.Set(50);
  EXPECT_EQ(p.Value(), 10);
  EXPECT_EQ(clamp.calls, 1);
  EXPECT_EQ(log, (Log{"after=10", "after=10"}));
}

// --- undo -----------------------------------------------------------------------------

TEST(UndoCtrlT, UndoOnEmptyHistoryChangesNothing) {
  // With no checkpoint, Undo and Redo have nothing to restore, so the value stays 4 and no control
  // is called.
  Log log;
  MediaParamT<int> p(4);
  Recorder<int> a(&p, "a", &log);
  p.UndoControl().Undo();
  p.UndoControl().Redo();
  EXPECT_EQ(p.Value(), 4);
  EXPECT_TRUE(log.empty());
}

// Checkpoint records the current value, newest first. The first Undo also keeps the unsaved
// current 3 as the redo target, so Redo can return to it. Undo and Redo set the value with the
// undo control as source, so a is called and sees it.
TEST(UndoCtrlT, UndoAndRedoWalkTheHistoryAndNotifyOthers) {
  Log log;
  MediaParamT<int> p(1);
  Recorder<int> a(&p, "a", &log);
  auto& undo = p.UndoControl();
  undo.Checkpoint();  // [1]
  p.Set(2);
  undo.Checkpoint();  // [2, 1]
  p.Set(3);
  log.clear();
  a.sources.clear();
  undo.Undo();
  EXPECT_EQ(p.Value(), 2);
  undo.Undo();
  EXPECT_EQ(p.Value(), 1);
  undo.Undo();  // at the end: nothing
  EXPECT_EQ(p.Value(), 1);
  undo.Redo();
  EXPECT_EQ(p.Value(), 2);
  undo.Redo();
  EXPECT_EQ(p.Value(), 3);
  undo.Redo();  // at the newest: nothing
  EXPECT_EQ(p.Value(), 3);
  EXPECT_EQ(log, (Log{"a=2", "a=1", "a=2", "a=3"}));
  for (MediaControl* s : a.sources) EXPECT_EQ(s, &undo);
}

// Each Checkpoint adds one entry, and only the newest 20 are kept. Of the 21 checkpoints 0 to 20,
// value 0 is dropped, so repeated Undo stops at 1.
TEST(UndoCtrlT, HistoryKeepsTheTwentyNewestEntries) {
  MediaParamT<int> p(0);
  auto& undo = p.UndoControl();
  for (int v = 0; v <= 20; ++v) {  // 21 checkpoints: 0 ... 20
    p.Set(v);
    undo.Checkpoint();
  }
  EXPECT_EQ(undo.HistorySize(), 20u);
  p.Set(21);
  for (int i = 0; i < 25; ++i) undo.Undo();
  EXPECT_EQ(p.Value(), 1) << "0 was the oldest and is gone";
}

// A Checkpoint after Undo first discards the entries that could be redone, then records the
// current 2. The history is [2, 1], and Redo finds nothing newer.
TEST(UndoCtrlT, CheckpointAfterUndoDropsTheUndoneEntries) {
  MediaParamT<int> p(1);
  auto& undo = p.UndoControl();
  undo.Checkpoint();  // [1]
  p.Set(2);
  undo.Checkpoint();  // [2, 1]
  p.Set(3);
  undo.Undo();  // value 2; 3 is now the redo entry
  undo.Checkpoint();
  EXPECT_EQ(undo.HistorySize(), 2u);
  undo.Redo();
  EXPECT_EQ(p.Value(), 2) << "3 was dropped, nothing to redo";
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(p.Value(), 1);
}

// --- owner callbacks ------------------------------------------------------------------

struct Owner {
  // Callbacks take the new value in the two forms the control is tested with, by value and by
  // const reference. Reload takes nothing, for MediaControlList.
  void OnSize(unsigned v) { sizes.push_back(v); }
  void OnName(const ds_string& s) { names.push_back(s); }
  void Reload() { ++reloads; }
  std::vector<unsigned> sizes;
  std::vector<ds_string> names;
  int reloads = 0;
};

// The third template argument of the name control is the callback's parameter type, const
// ds_string&. The repeated Set(800) is no change and does not reach the owner.
TEST(DS_FunLightCtrl, HandsEachNewValueToTheOwner) {
  Owner owner;
  MediaParamT<unsigned> size(640);
  MediaParamT<ds_string> name(u"x");
  {
    DS_FunLightCtrl<unsigned, Owner> c(&size, &owner, &Owner::OnSize);
    DS_FunLightCtrl<ds_string, Owner, const ds_string&> n(&name, &owner, &Owner::OnName);
    size.Set(800);
    size.Set(800);
    name.Set(u"y");
  }
  size.Set(1024);  // control gone: owner not called
  EXPECT_EQ(owner.sizes, (std::vector<unsigned>{800}));
  EXPECT_EQ(owner.names, (std::vector<ds_string>{u"y"}));
}

// With its parameter gone, OnChange has no value to pass, so the owner is not called.
TEST(DS_FunLightCtrl, SurvivesItsParameter) {
  Owner owner;
  auto size = std::make_unique<MediaParamT<unsigned>>(1);
  DS_FunLightCtrl<unsigned, Owner> c(size.get(), &owner, &Owner::OnSize);
  size.reset();
  EXPECT_EQ(c.Param(), nullptr);
  c.OnChange(nullptr);  // no parameter: the owner is not called
  EXPECT_TRUE(owner.sizes.empty());
}

// Each Add creates and registers one control per parameter that calls Reload on a change.
// Registration itself calls nothing. The equal second Set(2.0f) is skipped. Destroying the list
// unregisters its controls, leaving only each undo control.
TEST(MediaControlList, OwnsItsControlsAndUnregistersThem) {
  Owner owner;
  MediaParamT<int> a;
  MediaParamT<float> b;
  {
    MediaControlList<Owner> list(&owner);
    list.Add(&Owner::Reload, &a);
    list.Add(&Owner::Reload, &b);
    EXPECT_EQ(owner.reloads, 0) << "no call at registration";
    a.Set(1);
    b.Set(2.0f);
    b.Set(2.0f);
    EXPECT_EQ(owner.reloads, 2);
    EXPECT_EQ(a.ControlCount(), 2u);
  }
  EXPECT_EQ(a.ControlCount(), 1u);
  EXPECT_EQ(b.ControlCount(), 1u);
}

// A parameter destroyed before the list clears its control's reference. Clear can then delete the
// control without touching the dead parameter.
TEST(MediaControlList, ParameterMayDieFirst) {
  Owner owner;
  MediaControlList<Owner> list(&owner);
  {
    MediaParamT<int> a;
    auto* c = list.Add(&Owner::Reload, &a);
    EXPECT_EQ(c->Param(), &a);
  }
  list.Clear();  // the control's parameter is gone; deleting it touches nothing
  EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
