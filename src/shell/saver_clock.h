#pragma once
// The saver's clock and frame-rate meter. Time comes from a monotonic source in seconds;
// tests pass their own source.
#include <functional>
#include <string>

#include "shell/platform_types.h"

namespace gw::shell {

// Seconds on CLOCK_MONOTONIC.
double MonotonicSeconds();
// Sleeps this many seconds (nothing for zero, negative or NaN; at most one second), resuming
// after signals until the time is up.
void SleepSeconds(double seconds);

class SaverClock {
 public:
  using Source = std::function<double()>;
  explicit SaverClock(Source source = MonotonicSeconds) : source_(std::move(source)) {}

  void Start();
  // appTime: seconds since Start; elapsedTime: seconds since the previous Tick (or Start).
  void Tick();
  float appTime() const { return appTime_; }
  float elapsedTime() const { return elapsedTime_; }
  double now() const { return source_(); }

 private:
  Source source_;
  double base_ = 0, previous_ = 0;
  float appTime_ = 0, elapsedTime_ = 0;
};

// Counts frames; once more than a second has passed since the last measurement it yields
// the rate.
class FrameRateMeter {
 public:
  // Counts one frame at time `now` (seconds); true when a new rate was measured.
  bool Frame(double now);
  float framesPerSecond() const { return fps_; }

 private:
  bool started_ = false;
  double last_ = 0;
  unsigned frames_ = 0;
  float fps_ = 0;
};

// "%.02f fps (%dx%dx%d)", with " (D16)" and the like appended when a depth buffer is used.
std::string FrameRateText(float fps, const DisplayMode& mode, bool useDepthBuffer, Format depthFormat);

}  // namespace gw::shell
