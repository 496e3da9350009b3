#pragma once
// One appearance of an object on the slide's object loop, in seconds of loop time:
//
//   1 |        ____________
//     |       /            `.
//   0 |______/               `.______
//       start  fadeInEnd  fadeOutStart  end
//
// Valid envelopes have start <= fadeInEnd <= fadeOutStart <= end.
namespace gw {
class Archive;
}

struct Envelope {
  float start = 0;
  float end = 0;
  float fadeInEnd = 0;
  float fadeOutStart = 0;

  // Intensity at loop time x, always within [0, 1]. A zero-length fade is a step: at the
  // instant x == end of an envelope without fade-out the value is already 0.
  float Value(float x) const;
  // 1 invisible, 2 fading in, 0 steady, 3 fading out (the timeline's state numbers).
  int Phase(float x) const;

  // Four float32 in stream order: start, end, fadeInEnd, fadeOutStart.
  void Serialize(gw::Archive& ar);

  friend bool operator==(const Envelope&, const Envelope&) = default;
};
