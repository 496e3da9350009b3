#include "params/media_param.h"

#include <algorithm>

#include "params/media_control.h"

MediaParam::~MediaParam() {
  // Take the list first, so a control that unregisters from inside OnParamGone finds
  // nothing left to change.
  std::vector<MediaControl*> controls = std::move(controls_);
  controls_.clear();
  for (MediaControl* control : controls) {
    if (control != nullptr) control->OnParamGone();
  }
}

void MediaParam::AddControl(MediaControl* control) {
  if (control != nullptr) controls_.push_back(control);
}

void MediaParam::RemoveControl(MediaControl* control) {
  if (walkDepth_ > 0) {
    for (MediaControl*& entry : controls_) {
      if (entry == control) {
        entry = nullptr;
        hasHoles_ = true;
      }
    }
    return;
  }
  std::erase(controls_, control);
}

void MediaParam::Notify(MediaControl* source) {
  // Ends the walk even when a control throws, so the list is compacted again.
  struct WalkGuard {
    MediaParam& param;
    explicit WalkGuard(MediaParam& p) : param(p) { ++param.walkDepth_; }
    ~WalkGuard() {
      if (--param.walkDepth_ == 0 && param.hasHoles_) {
        std::erase(param.controls_, nullptr);
        param.hasHoles_ = false;
      }
    }
  } guard(*this);
  // Index walk: the list may grow while controls run.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    MediaControl* control = controls_[i];
    if (control != nullptr && control != source) control->OnChange(source);
  }
}

std::size_t MediaParam::ControlCount() const {
  return static_cast<std::size_t>(
      std::count_if(controls_.begin(), controls_.end(), [](MediaControl* c) { return c != nullptr; }));
}
