// render --video: plays a show headless and encodes its frames and sound as an MP4 or WebM
// file, with a progress display, and leaves nothing behind when stopped or failing.
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "files.h"
#include "render_options.h"
#include "video_export.h"

namespace gw::tool {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) { g_stopSignal = signal; }

// SIGINT and SIGTERM end the export at the next frame while this lives.
class StopSignals {
 public:
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

std::string Clock(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const auto s = static_cast<unsigned long long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", s / 60, s % 60);
  }
  return text;
}

// A bar redrawn in place on a terminal; otherwise a plain line at every tenth of the work.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(bool terminal) : terminal_(terminal) {}

  void Show(const video::ExportProgress& p) {
    if (p.steps == 0) return;
    const double fraction = static_cast<double>(p.step) / static_cast<double>(p.steps);
    const double left = p.step ? p.elapsed * static_cast<double>(p.steps - p.step) / static_cast<double>(p.step) : 0;
    const int percent = static_cast<int>(fraction * 100.0);
    const bool last = p.step == p.steps;
    // The time left is a guess from the pace so far: none before a second or 5 %.
    const bool guessed = p.elapsed >= 1.0 || fraction >= 0.05;
    const std::string remaining = guessed ? Clock(left) + " left" : "--:-- left";
    if (terminal_) {
      // About ten redraws a second at most.
      if (!last && p.elapsed - lastDraw_ < 0.1) return;
      lastDraw_ = p.elapsed;
      constexpr int kWidth = 30;
      const int filled = static_cast<int>(fraction * kWidth);
      std::string bar(static_cast<size_t>(filled), '#');
      bar.append(static_cast<size_t>(kWidth - filled), '.');
      std::fprintf(stderr, "\r[%s] frame %llu/%llu %3d%%  %s ", bar.c_str(),
                   static_cast<unsigned long long>(p.frames), static_cast<unsigned long long>(p.totalFrames), percent,
                   remaining.c_str());
      if (last) std::fputc('\n', stderr);
      drawn_ = !last;
    } else {
      // A line at each further tenth of the work (none at the start, where nothing is known).
      const int tenth = last ? 10 : static_cast<int>(fraction * 10.0);
      if (tenth <= lastTenth_) return;
      lastTenth_ = tenth;
      std::fprintf(stderr, "render: frame %llu/%llu (%d%%), %s\n", static_cast<unsigned long long>(p.frames),
                   static_cast<unsigned long long>(p.totalFrames), percent, remaining.c_str());
    }
    std::fflush(stderr);
  }
  // Ends a bar left mid-line (an error or an interruption).
  void Close() {
    if (terminal_ && drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

 private:
  bool terminal_;
  bool drawn_ = false;
  double lastDraw_ = -1.0;
  int lastTenth_ = 0;
};

bool ParseTime(const Arguments& args, const char* option, double* out, std::string* error) {
  auto it = args.options.find(option);
  if (it == args.options.end()) return true;
  const std::optional<double> t = ParseSeconds(it->second);
  if (!t) {
    *error = std::string(option) + ": \"" + it->second + "\" is not a time in seconds (like 0, 2 or 1.5)";
    return false;
  }
  *out = *t;
  return true;
}

}  // namespace

bool RunRenderVideo(const Arguments& args, std::string* error) {
  const std::string& out = args.options.at("--video");
  if (args.options.count("--at")) {
    *error = "--at is for PNG frames (--out); a video runs from --from to --to";
    return false;
  }
  video::VideoRequest request;
  const std::optional<video::Container> container = video::ContainerForPath(out);
  if (!container) {
    *error = "--video: \"" + out + "\" must end in .mp4 (H.264 and AAC) or .webm (VP9 and Opus)";
    return false;
  }
  request.container = *container;
  if (!ParseRenderSettings(args, &request.render, error)) return false;
  if (!ParseTime(args, "--from", &request.from, error) || !ParseTime(args, "--to", &request.to, error)) return false;
  // Checked before the show is read, with the end time (when given) as asked.
  {
    video::VideoRequest early = request;
    if (early.to < 0) early.to = early.from + 1.0 / early.render.fps;
    if (!video::CheckVideoRequest(early, error)) return false;
  }

  // A target that would be refused at the end is refused before the show is played, and
  // so are missing codecs.
  if (!CheckReplaceable(out, error)) return false;
  if (!video::LoadCodecs(error)) return false;

  const std::string& path = args.positional[0];
  std::vector<uint8_t> bytes;
  if (!ReadPlayableShow(path, &bytes, error)) return false;

  ProgressDisplay display(isatty(STDERR_FILENO) == 1);
  double to = 0.0;
  bool ok = false;
  int signal = 0;
  {
    StopSignals signals;
    ok = video::ExportVideo(bytes, out, request, [&](const video::ExportProgress& p) { display.Show(p); },
                            &g_stopSignal, &to, error);
    signal = g_stopSignal;
  }
  display.Close();
  if (signal != 0 && !ok) {
    // Stopped by the user: nothing was written. (A stop that came only once the file was
    // in place leaves it there: the video is complete.) The process ends as the signal asks.
    std::fprintf(stderr, "glimwright-tool render: stopped; \"%s\" was not written\n", out.c_str());
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    *error = "interrupted";
    return false;
  }
  if (!ok) {
    *error = "\"" + path + "\": " + *error;
    return false;
  }
  std::printf("%s  %ux%u, %u frames per second, show time %g s to %g s\n", out.c_str(), request.render.width,
              request.render.height, request.render.fps, request.from, to);
  return true;
}

}  // namespace gw::tool
