/*
 * Provides the monotonic time helpers, the clock the frame loop ticks to get seconds since Start
 * and since the previous tick, the frame-rate measurement, and the text showing that rate with the
 * display mode.
 */
#include "shell/saver_clock.h"

#include <errno.h>
#include <time.h>

#include <cstdio>

namespace gw::shell {

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void SleepSeconds(double seconds) {
  // The negated test also turns away NaN, which fails every comparison.
  if (!(seconds > 0)) return;
  if (seconds > 1.0) seconds = 1.0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The deadline is absolute on the same clock, so a sleep cut short by a signal resumes toward
  // the same end: at 5.9 s, asking for 0.25 s gives an end of 6.15 s.
  const long long end = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec +
                        static_cast<long long>(seconds * 1e9);
  const timespec until{static_cast<time_t>(end / 1000000000LL), static_cast<long>(end % 1000000000LL)};
  // clock_nanosleep returns its error number rather than setting errno, hence the comparison with
  // the result.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

void SaverClock::Start() {
  base_ = previous_ = source_();
  appTime_ = elapsedTime_ = 0;
}

void SaverClock::Tick() {
  double now = source_();
  appTime_ = static_cast<float>(now - base_);
  elapsedTime_ = static_cast<float>(now - previous_);
  previous_ = now;
}

bool FrameRateMeter::Frame(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
  }
  ++frames_;
  // The first call only starts the count; e.g. 61 frames over 1.016 s give about 60.04 frames a
  // second.
  double seconds = now - last_;
  if (seconds <= 1.0) return false;
  fps_ = static_cast<float>(frames_ / seconds);
  frames_ = 0;
  last_ = now;
  return true;
}

std::string FrameRateText(float fps, const DisplayMode& mode, bool useDepthBuffer, Format depthFormat) {
  char text[96];
  std::snprintf(text, sizeof text, "%.02f fps (%ux%ux%d)", fps, mode.width, mode.height,
                mode.format == Format::X8R8G8B8 ? 32 : 16);
  std::string out = text;
  if (useDepthBuffer) {
    switch (depthFormat) {
      case Format::D32: out += " (D32)"; break;
      case Format::D15S1: out += " (D15S1)"; break;
      case Format::D24S8: out += " (D24S8)"; break;
      case Format::D24X8: out += " (D24X8)"; break;
      case Format::D24X4S4: out += " (D24X4S4)"; break;
      case Format::D16: out += " (D16)"; break;
      default: break;
    }
  }
  return out;
}

}  // namespace gw::shell
