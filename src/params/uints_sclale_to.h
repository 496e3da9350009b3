#pragma once
// An unsigned setting with a fixed linear scale: the user edits whole numbers, the system
// reads Scaled() = offset + scale x value (seconds, speeds, factors, rates, alpha bytes).
// The object observes itself: its self-control is registered right after the undo
// control, so the scaled value is current before any control an owner adds later runs.
//
// T = float: computed in extended precision, stored as float (4294967295 stays positive).
// T = unsigned char: truncated towards zero to a 32-bit integer, low 8 bits kept.
#include "params/media_control_t.h"
#include "params/media_param_t.h"

namespace gw {
// offset + scale x value in extended precision, rounded to float.
float ScaleToFloat(unsigned value, float scale, float offset);
// The same real truncated to a 32-bit integer (out of range: 0x80000000), low 8 bits.
unsigned char ScaleToByte(unsigned value, float scale, float offset);
}  // namespace gw

template <class T>
class UINTSclaleTo : public MediaParamT<unsigned>, public MediaControlT<MediaParamT<unsigned>> {
 public:
  UINTSclaleTo();
  UINTSclaleTo(unsigned value, float scale, float offset = 0.0f);
  // Copies value, scale and offset; fresh controls and undo history.
  UINTSclaleTo(const UINTSclaleTo& other);

  // Changes the scale; recomputes the scaled value without notifying anybody.
  void SetScale(float scale, float offset);

  T Scaled() const { return scaled_; }
  float Scale() const { return scale_; }
  float Offset() const { return offset_; }

  // The self-observation: recomputes the scaled value.
  void OnChange(MediaControl* source) override;

 protected:
  void OnValueStored() override { scaled_ = Convert(Value()); }

 private:
  T Convert(unsigned value) const {
    if constexpr (sizeof(T) == 1) {
      return gw::ScaleToByte(value, scale_, offset_);
    } else {
      return gw::ScaleToFloat(value, scale_, offset_);
    }
  }

  T scaled_{};
  float scale_ = 1.0f;
  float offset_ = 0.0f;
};

extern template class UINTSclaleTo<float>;
extern template class UINTSclaleTo<unsigned char>;
