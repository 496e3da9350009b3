#pragma once
// A parameter holding one value of type T. Set compares, stores, then notifies, so every
// control sees the new value; Load stores silently (readers only).
#include "params/media_param.h"

template <class T>
class MediaParamTB : public MediaParam {
 public:
  using ValueType = T;

  // Numbers and vectors start at zero until the owner sets its default; strings empty.
  MediaParamTB() : value_() {}
  explicit MediaParamTB(const T& value) : value_(value) {}
  // Copies the value only; the copy has no controls.
  MediaParamTB(const MediaParamTB& other) : MediaParam(other), value_(other.value_) {}

  const T& Value() const { return value_; }

  // Exact comparison: a float NaN never equals anything, so setting NaN always notifies.
  void Set(const T& value, MediaControl* source = nullptr) {
    if (value_ == value) return;
    value_ = value;
    Notify(source);
  }

  // Stores without notifying any control.
  void Load(const T& value) {
    value_ = value;
    OnValueStored();
  }

 protected:
  // Called after a silent store (Load, Sync) so a parameter that keeps a value derived
  // from its own (a scaled copy) can keep it current. Notifies nobody.
  virtual void OnValueStored() {}

  T value_;
};
