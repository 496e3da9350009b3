/*
 * Turns the per-slide frame counts from FrameReport::Frame into report lines. The wall and CPU
 * clocks are read only when the slide changes or at Finish. Each finished slide gets a line from
 * its own counts, and the totals run from the first counted frame to Finish.
 */
#include "app/frame_report.h"

#include <time.h>

#include <string>

namespace gw::app {

namespace {
double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

FrameReport::Clocks FrameReport::SystemClocks() {
  return {[] { return Seconds(CLOCK_MONOTONIC); }, [] { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }};
}

FrameReport::FrameReport(std::FILE* out, Clocks clocks) : out_(out), clocks_(std::move(clocks)) {}

void FrameReport::Line(const char* what, size_t frames, double seconds, double cpu) {
  // Writes nothing when there is no output, no frame, or a duration that is zero, negative or NaN,
  // so the divisions below never divide by zero. For example, 120 frames in 2 s with 0.5 s CPU
  // prints 60.0 fps and 4.17 ms.
  if (!out_ || frames == 0 || !(seconds > 0)) return;
  std::fprintf(out_, "%s: %zu frames in %.2f s: %.1f fps, %.2f ms CPU per frame\n", what, frames, seconds,
               static_cast<double>(frames) / seconds, cpu * 1000.0 / static_cast<double>(frames));
  std::fflush(out_);
}

void FrameReport::SlideChanged(size_t slide) {
  const double wall = clocks_.wall(), cpu = clocks_.cpu();
  // The first frame only starts the run, because no earlier slide exists to report.
  if (!started_) {
    started_ = true;
    startWall_ = wall;
    startCpu_ = cpu;
  } else {
    // The slide index is printed counting from 1.
    Line(("slide " + std::to_string(slide_ + 1)).c_str(), frames_, wall - slideWall_, cpu - slideCpu_);
  }
  totalFrames_ += frames_;
  frames_ = 0;
  slide_ = slide;
  slideWall_ = wall;
  slideCpu_ = cpu;
}

void FrameReport::Finish() {
  if (!started_) return;
  const double wall = clocks_.wall(), cpu = clocks_.cpu();
  Line(("slide " + std::to_string(slide_ + 1) + " (cut short)").c_str(), frames_, wall - slideWall_,
       cpu - slideCpu_);
  totalFrames_ += frames_;
  frames_ = 0;
  Line("all slides", totalFrames_, wall - startWall_, cpu - startCpu_);
  // A later Finish with no new frames writes nothing.
  started_ = false;
}

}  // namespace gw::app
