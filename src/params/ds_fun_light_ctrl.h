#pragma once
// A control that hands the new value of a parameter to a member operation of its owner,
// e.g. DS_FunLightCtrl<unsigned, Slide>(&size, this, &Slide::OnSize). Owners usually make
// these while they are themselves being built, so construction does not call the owner;
// it reads the current value itself if it needs it.
#include "params/media_control_t.h"
#include "params/media_param_tb.h"

template <class T, class Owner, class Arg = T>
class DS_FunLightCtrl : public MediaControlT<MediaParamTB<T>> {
 public:
  using Method = void (Owner::*)(Arg);

  DS_FunLightCtrl(MediaParamTB<T>* param, Owner* owner, Method method)
      : MediaControlT<MediaParamTB<T>>(param), owner_(owner), method_(method) {}

  void OnChange(MediaControl* /*source*/) override {
    if (this->param_ != nullptr && owner_ != nullptr && method_ != nullptr)
      (owner_->*method_)(this->param_->Value());
  }

 private:
  Owner* owner_;
  Method method_;
};
