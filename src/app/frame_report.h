#pragma once
// The measuring mode's report: frames a second and process CPU time per frame for each slide
// shown, and for the whole run. Counting a frame is an increment and a comparison; the
// clocks are read only when the slide changes.
#include <cstddef>
#include <cstdio>
#include <functional>

namespace gw::app {

class FrameReport {
 public:
  struct Clocks {
    std::function<double()> wall;  // seconds on a steady clock
    std::function<double()> cpu;   // the process's CPU seconds
  };
  // Writes to `out`; tests pass their own clocks.
  explicit FrameReport(std::FILE* out, Clocks clocks = SystemClocks());
  static Clocks SystemClocks();

  // One frame presented while slide `slide` (an index) was shown.
  void Frame(size_t slide) {
    if (slide != slide_ || !started_) SlideChanged(slide);
    ++frames_;
  }
  // The last slide's line and the whole run's.
  void Finish();

 private:
  void SlideChanged(size_t slide);
  void Line(const char* what, size_t frames, double seconds, double cpu);

  std::FILE* out_;
  Clocks clocks_;
  bool started_ = false;
  size_t slide_ = 0;
  size_t frames_ = 0, totalFrames_ = 0;
  double slideWall_ = 0, slideCpu_ = 0, startWall_ = 0, startCpu_ = 0;
};

}  // namespace gw::app
