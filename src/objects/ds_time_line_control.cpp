/*
 * Advance keeps lastTime and objectTime in the cycle. In mode 1 it also steps the StateCycle,
 * whose current state answers Intensity and CurrentState. Mode 2 looks up the envelope at the loop
 * time set by SetLoopTime. Envelopes are read into a temporary list and inserted one at a time.
 */
#include "objects/ds_time_line_control.h"

#include <algorithm>
#include <cmath>

#include "doc/archive.h"
#include "params/param_archive.h"

namespace {

// The default duration has minimum and maximum of 100 hundredths (one second), with the random
// switch on.
void InitDuration(RandomDuration& d) {
  d.minimum.Load(100);
  d.maximum.Load(100);
  d.random = true;
}

// Bare minimum and maximum, loaded silently; the random switch is not stored.
void SerializeDuration(gw::Archive& ar, const char* field, RandomDuration& d) {
  ar.BeginRecord(field);
  gw::ArchiveLoad(ar, "min", d.minimum);
  gw::ArchiveLoad(ar, "max", d.maximum);
  ar.EndRecord();
}

float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

constexpr size_t kEnvelopeBytes = 16;

}  // namespace

DS_TimeLineControl::DS_TimeLineControl() {
  InitDuration(hiddenDuration);
  InitDuration(visibleDuration);
}

DS_TimeLineControl::DS_TimeLineControl(const DS_TimeLineControl& other)
    : DS_IOF_Item(other),
      mode(other.mode),
      fadeStyle(other.fadeStyle),
      hiddenDuration(other.hiddenDuration),
      visibleDuration(other.visibleDuration),
      fadeIn(other.fadeIn),
      fadeOut(other.fadeOut),
      envelopes_(other.envelopes_) {}

DS_TimeLineControl::~DS_TimeLineControl() = default;

void DS_TimeLineControl::Serialize(gw::Archive& ar, uint32_t) {
  gw::ArchiveLoad(ar, "mode", mode);
  gw::ArchiveLoad(ar, "fadeStyle", fadeStyle);
  SerializeDuration(ar, "hiddenDuration", hiddenDuration);
  SerializeDuration(ar, "visibleDuration", visibleDuration);
  // Set, so the seconds values follow.
  gw::ArchiveSet(ar, "fadeIn", fadeIn);
  gw::ArchiveSet(ar, "fadeOut", fadeOut);

  uint32_t count = static_cast<uint32_t>(envelopes_.size());
  std::vector<Envelope> read;
  // Each entry takes 16 bytes: the four 4-byte floats that Envelope::Serialize writes.
  const bool present = ar.BeginList("envelopes", count, kEnvelopeBytes);
  if (present) {
    if (ar.IsReading()) {
      for (uint32_t i = 0; i < count; ++i) {
        ar.BeginRecord(nullptr);
        read.emplace_back().Serialize(ar);
        ar.EndRecord();
      }
    } else {
      for (Envelope& e : envelopes_) {
        ar.BeginRecord(nullptr);
        e.Serialize(ar);
        ar.EndRecord();
      }
    }
  }
  ar.EndList();
  // The set is replaced only once the whole list has been read; stream order, by the
  // insertion rule (overlapping envelopes are dropped).
  if (present && ar.IsReading()) {
    envelopes_.clear();
    for (const Envelope& e : read) InsertEnvelope(e);
  }
}

bool DS_TimeLineControl::InsertEnvelope(const Envelope& envelope) {
  // Position: after every envelope that starts no later than this one.
  auto next = std::upper_bound(
      envelopes_.begin(), envelopes_.end(), envelope,
      [](const Envelope& a, const Envelope& b) { return a.start < b.start; });
  // Touching counts as overlap. For example, with [0, 2] stored, inserting [2, 3] is refused and
  // [2.5, 3] succeeds.
  if (next != envelopes_.begin() && !(std::prev(next)->end < envelope.start)) return false;
  // Equal start times put the new envelope after the existing one, so the previous-neighbour test
  // above already refuses it.
  if (next != envelopes_.end() && !(envelope.end < next->start)) return false;
  envelopes_.insert(next, envelope);
  return true;
}

// Only the cycle is reset; loopTime_ keeps its value until the slide sets it again.
void DS_TimeLineControl::Reset() { cycle_.Reset(); }

float DS_TimeLineControl::Advance(float t) {
  // A NaN time leaves lastTime untouched, so the next valid time measures dt from the last valid
  // one.
  if (std::isnan(t)) return cycle_.objectTime;
  // A show time earlier than the last one gives a negative dt, and the object time runs back by
  // that amount.
  float dt = t - cycle_.lastTime;
  cycle_.lastTime = t;
  if (mode.Value() == 1) cycle_.Step(t, *this);
  // The step is scaled by the intensity after the cycle has stepped. For example, dt 0.04 at
  // intensity 0.5 adds 0.02, and at intensity 0 the object time stands still.
  if (fadeStyle.Value() == 2) dt *= Intensity();
  cycle_.objectTime += dt;
  return cycle_.objectTime;
}

const Envelope* DS_TimeLineControl::EnvelopeAtLoopTime() const {
  // Because envelopes are sorted and disjoint, only this one can contain the loop time. In a gap
  // it is the next envelope, and Value and Phase then treat the point as outside it.
  auto it = std::find_if(envelopes_.begin(), envelopes_.end(),
                         [this](const Envelope& e) { return !(e.end < loopTime_); });
  return it == envelopes_.end() ? nullptr : &*it;
}

float DS_TimeLineControl::Intensity() const {
  switch (mode.Value()) {
    case 0:
      return 1.0f;
    case 2: {
      const Envelope* e = EnvelopeAtLoopTime();
      return e != nullptr ? e->Value(loopTime_) : 0.0f;
    }
    default:
      // A clock that ran backwards must not give a factor outside [0, 1].
      return Clamp01(cycle_.Current().Alpha(cycle_.lastTime));
  }
}

int DS_TimeLineControl::CurrentState() const {
  switch (mode.Value()) {
    case 0:
      return 0;
    case 2: {
      const Envelope* e = EnvelopeAtLoopTime();
      return e != nullptr ? e->Phase(loopTime_) : 1;
    }
    default:
      return cycle_.Current().Id();
  }
}

float DS_TimeLineControl::VisibleSpan() const {
  if (mode.Value() == 2) {
    if (const Envelope* e = EnvelopeAtLoopTime()) return e->end - e->start;
  }
  // The minimum visible duration is converted from hundredths, so a minimum of 100 adds 1.0 second
  // to the two fades.
  return fadeOut.Scaled() + fadeIn.Scaled() +
         static_cast<float>(static_cast<double>(visibleDuration.minimum.Value()) * 0.01);
}
