// The measuring mode's report on fake clocks: one line per slide shown and one for the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/frame_report.h"

namespace gw::app {
namespace {

std::string ReadAll(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
  return text;
}

TEST(FrameReport, LinesPerSlideAndForTheRun) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  double wall = 0, cpu = 0;
  int clockReads = 0;
  FrameReport report(out, {[&] { ++clockReads; return wall; }, [&] { return cpu; }});
  // Slide 1: 120 frames in 2 s with 0.6 s of CPU; slide 2: 30 frames in 1 s with 0.3 s.
  for (int i = 0; i < 120; ++i) report.Frame(0);
  EXPECT_EQ(clockReads, 1);  // counting frames reads no clock
  wall = 2.0;
  cpu = 0.6;
  for (int i = 0; i < 30; ++i) report.Frame(1);
  wall = 3.0;
  cpu = 0.9;
  report.Frame(0);  // back to the first slide, which is then cut short
  wall = 3.5;
  cpu = 1.0;
  report.Finish();
  EXPECT_EQ(ReadAll(out),
            "slide 1: 120 frames in 2.00 s: 60.0 fps, 5.00 ms CPU per frame\n"
            "slide 2: 30 frames in 1.00 s: 30.0 fps, 10.00 ms CPU per frame\n"
            "slide 1 (cut short): 1 frames in 0.50 s: 2.0 fps, 100.00 ms CPU per frame\n"
            "all slides: 151 frames in 3.50 s: 43.1 fps, 6.62 ms CPU per frame\n");
  std::fclose(out);
}

TEST(FrameReport, NothingCountedWritesNothing) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  FrameReport report(out, {[] { return 1.0; }, [] { return 1.0; }});
  report.Finish();
  report.Frame(3);
  report.Finish();  // one frame in no time: no rate to state
  EXPECT_EQ(ReadAll(out), "");
  std::fclose(out);
}

}  // namespace
}  // namespace gw::app
