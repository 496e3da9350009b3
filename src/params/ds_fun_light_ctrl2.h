#pragma once
// A control that calls an argument-less member operation of its owner whenever the
// watched parameter (any MediaParam) is set, e.g. to reload a picture when its link
// changes. Owners keep these in a MediaControlList, which deletes them.
#include "params/media_control.h"
#include "params/media_param.h"

template <class Owner>
class DS_FunLightCtrl2 : public MediaControl {
 public:
  using Method = void (Owner::*)();

  DS_FunLightCtrl2(Method method, Owner* owner, MediaParam* param)
      : method_(method), owner_(owner), param_(param) {
    if (param_ != nullptr) param_->AddControl(this);
  }
  ~DS_FunLightCtrl2() override {
    if (param_ != nullptr) param_->RemoveControl(this);
  }

  void OnParamGone() override { param_ = nullptr; }
  void OnChange(MediaControl* /*source*/) override {
    if (owner_ != nullptr && method_ != nullptr) (owner_->*method_)();
  }

  MediaParam* Param() const { return param_; }

 private:
  Method method_;
  Owner* owner_;
  MediaParam* param_;
};
