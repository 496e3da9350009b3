#pragma once
// The owner-side list of DS_FunLightCtrl2 controls. It owns them: clearing or destroying
// the list deletes each control, which first unregisters from its parameter if that is
// still alive. Declare the list after the parameters it watches, so it dies first.
#include <memory>
#include <vector>

#include "params/ds_fun_light_ctrl2.h"

template <class Owner>
class MediaControlList {
 public:
  using Control = DS_FunLightCtrl2<Owner>;

  explicit MediaControlList(Owner* owner) : owner_(owner) {}
  MediaControlList(const MediaControlList&) = delete;
  MediaControlList& operator=(const MediaControlList&) = delete;
  ~MediaControlList() { Clear(); }

  // Makes `method` run whenever `param` is set.
  Control* Add(typename Control::Method method, MediaParam* param) {
    controls_.push_back(std::make_unique<Control>(method, owner_, param));
    return controls_.back().get();
  }

  // Deletes the controls in the order they were added.
  void Clear() {
    std::vector<std::unique_ptr<Control>> controls = std::move(controls_);
    controls_.clear();
    for (auto& control : controls) control.reset();
  }

  std::size_t Size() const { return controls_.size(); }

 private:
  Owner* owner_;
  std::vector<std::unique_ptr<Control>> controls_;
};
