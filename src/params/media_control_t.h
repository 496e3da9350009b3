#pragma once
// A control bound to one parameter of type P. It registers itself on construction and
// unregisters on destruction unless the parameter went first (OnParamGone).
//
// A base-class constructor cannot reach a derived OnChange; a class that must start
// synchronised with its parameter (a scaled value) calls OnChange(nullptr) at the end of
// its own constructor.
#include "params/media_control.h"

template <class P>
class MediaControlT : public MediaControl {
 public:
  MediaControlT() = default;
  explicit MediaControlT(P* param) : param_(param) {
    if (param_ != nullptr) param_->AddControl(this);
  }
  ~MediaControlT() override {
    if (param_ != nullptr) param_->RemoveControl(this);
  }

  void OnParamGone() override { param_ = nullptr; }

  // The observed parameter, or nullptr once it is gone.
  P* Param() const { return param_; }

 protected:
  P* param_ = nullptr;
};
