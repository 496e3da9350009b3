#pragma once
// The timeline every scene-object description owns. It turns the show time into the
// object's time and gives the object its intensity (the 0 ... 1 factor by which it fades)
// and its state. Modes:
//   0  always on: intensity 1, steady;
//   1  an endless fade-state cycle with drawn durations (StateCycle);
//   2  envelopes placed on the slide's object loop, evaluated at the loop time the slide
//      sets every frame after updating its objects.
// Fade style 2 makes object time advance in proportion to the intensity.
#include <cstdint>
#include <string_view>
#include <vector>

#include "doc/ds_iof_item.h"
#include "objects/envelope.h"
#include "objects/state_cycle.h"
#include "params/media_param_t.h"
#include "params/random_duration.h"
#include "params/time_param.h"

class DS_TimeLineControl : public DS_IOF_Item {
 public:
  DS_TimeLineControl();
  // Copies the settings and the envelopes; the copy's loop time is 0 and its cycle is new.
  DS_TimeLineControl(const DS_TimeLineControl& other);
  DS_TimeLineControl& operator=(const DS_TimeLineControl&) = delete;
  ~DS_TimeLineControl() override;

  GW_DOC_CLASS_NAME(DS_TimeLineControl)
  uint32_t CurrentVersion() const override { return 1; }
  // One layout; the version is not examined.
  void Serialize(gw::Archive& ar, uint32_t version) override;

  // Run-time state back to the start of a slide: clocks 0, the cycle invisible with end
  // time 0 (so the next Advance with a positive time starts fading in).
  void Reset();
  // Called by the slide with the show time t (seconds) before the object's Update;
  // answers the new object time. A NaN time is ignored.
  float Advance(float t);
  // The object's strength factor in [0, 1].
  float Intensity() const;
  // 0 steady, 1 invisible, 2 fading in, 3 fading out.
  int CurrentState() const;
  // Seconds of one visible appearance.
  float VisibleSpan() const;
  // The slide's show time modulo its object loop period, seconds.
  void SetLoopTime(float p) { loopTime_ = p; }
  float LoopTime() const { return loopTime_; }
  float ObjectTime() const { return cycle_.objectTime; }
  const StateCycle& Cycle() const { return cycle_; }

  // Envelopes are kept in time order without overlap: A precedes B when A.end < B.start.
  // An envelope that would touch or overlap a neighbour is refused (answers false) and
  // the set stays as it was.
  bool InsertEnvelope(const Envelope& envelope);
  const std::vector<Envelope>& Envelopes() const { return envelopes_; }
  void ClearEnvelopes() { envelopes_.clear(); }

  MediaParamT<int> mode{0};
  MediaParamT<int> fadeStyle{0};
  RandomDuration hiddenDuration;   // hundredths of a second
  RandomDuration visibleDuration;  // hundredths of a second
  TimeParam fadeIn{50};            // Scaled() is seconds
  TimeParam fadeOut{50};

 private:
  // The first envelope whose end is not before the loop time, or nullptr.
  const Envelope* EnvelopeAtLoopTime() const;

  std::vector<Envelope> envelopes_;
  float loopTime_ = 0;
  StateCycle cycle_;
};
