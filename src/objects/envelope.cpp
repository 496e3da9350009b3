/*
 * An envelope is 0 outside [start, end]. It rises linearly up to fadeInEnd, holds 1 until
 * fadeOutStart, then falls linearly to end. Phase gives the matching state number.
 */
#include "objects/envelope.h"

#include "doc/archive.h"

namespace {

// Out-of-order envelopes from a damaged show must not yield intensities outside [0, 1];
// NaN counts as invisible.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

}  // namespace

float Envelope::Value(float x) const {
  if (x < start || x > end) return 0.0f;
  // For example, with start 0 and fadeInEnd 2, x 0.5 gives 0.25.
  if (x < fadeInEnd) return Clamp01((x - start) / (fadeInEnd - start));
  if (x < fadeOutStart) return 1.0f;
  const float length = end - fadeOutStart;
  // A zero-length fade-out is reached only at x == end and gives 0.
  if (!(length > 0.0f)) return 0.0f;
  return Clamp01(1.0f - (x - fadeOutStart) / length);
}

int Envelope::Phase(float x) const {
  if (x < start || x > end) return 1;
  if (x < fadeInEnd) return 2;
  if (x < fadeOutStart) return 0;
  return 3;
}

void Envelope::Serialize(gw::Archive& ar) {
  ar.Float("start", start);
  ar.Float("end", end);
  ar.Float("fadeInEnd", fadeInEnd);
  ar.Float("fadeOutStart", fadeOutStart);
}
