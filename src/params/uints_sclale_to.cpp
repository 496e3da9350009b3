/*
 * Keeps the scaled value of an unsigned parameter in step with its value and scale: every
 * constructor, scale change and change notification recomputes it through Convert, and only the
 * float and byte instantiations are built here.
 */
#include "params/uints_sclale_to.h"

#include <cstdint>

namespace gw {

namespace {

long double ScaledReal(unsigned value, float scale, float offset) {
  return static_cast<long double>(offset) +
         static_cast<long double>(scale) * static_cast<long double>(value);
}

}  // namespace

float ScaleToFloat(unsigned value, float scale, float offset) {
  return static_cast<float>(ScaledReal(value, scale, offset));
}

unsigned char ScaleToByte(unsigned value, float scale, float offset) {
  const long double r = ScaledReal(value, scale, offset);
  // Out of the 32-bit range (or NaN) the conversion gives 0x80000000, as the processor's
  // own conversion does, instead of undefined behaviour; its low byte is 0.
  int32_t i = INT32_MIN;
  // The open bounds admit every real whose truncation fits: -2147483648.9 still truncates to
  // INT32_MIN. Example: 300.7 gives 300, low byte 44; -1 gives 0xFFFFFFFF, byte 255.
  if (r > -2147483649.0L && r < 2147483648.0L) i = static_cast<int32_t>(r);
  return static_cast<unsigned char>(static_cast<uint32_t>(i) & 0xFFu);
}

}  // namespace gw

template <class T>
UINTSclaleTo<T>::UINTSclaleTo() : MediaControlT<MediaParamT<unsigned>>(this) {
  // Computed at once so Scaled() matches the default value and scale before any change arrives.
  OnChange(nullptr);
}

template <class T>
UINTSclaleTo<T>::UINTSclaleTo(unsigned value, float scale, float offset)
    : MediaParamT<unsigned>(value),
      MediaControlT<MediaParamT<unsigned>>(this),
      scale_(scale),
      offset_(offset) {
  OnChange(nullptr);
}

template <class T>
UINTSclaleTo<T>::UINTSclaleTo(const UINTSclaleTo& other)
    : MediaParamT<unsigned>(other),
      MediaControlT<MediaParamT<unsigned>>(this),
      scale_(other.scale_),
      offset_(other.offset_) {
  // Recomputed from the copied value, scale and offset rather than taken from other's stored
  // result.
  OnChange(nullptr);
}

template <class T>
void UINTSclaleTo<T>::SetScale(float scale, float offset) {
  scale_ = scale;
  offset_ = offset;
  OnChange(nullptr);
}

template <class T>
void UINTSclaleTo<T>::OnChange(MediaControl* /*source*/) {
  // The source is ignored: any notification just recomputes from Value().
  scaled_ = Convert(Value());
}

// The header's extern declarations keep other files from instantiating these two themselves.
template class UINTSclaleTo<float>;
template class UINTSclaleTo<unsigned char>;
