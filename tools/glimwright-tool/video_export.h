#pragma once
// A show played headless from time 0 and encoded as a video with its sound: the unit behind
// `glimwright-tool render SHOW --video OUT`, also used by the encode benchmark.
//
//   step k:  t = k / fps   Update(t), Render (as `render` plays it)
//   kept:    steps round(from × fps) … round(to × fps) - 1, one video frame each
//   sound:   samples k × 48000 / fps … (k + 1) × 48000 / fps - 1 follow step k
//
// The sound is the show's music (its audio files in a loop from time 0, at full level, as
// the saver plays them with the default preferences) with the slides' sound objects mixed in
// as their slides and timelines start and stop them. Steps before `from` are played (a show's
// state depends on its past) and their sound is mixed and dropped.
#include <csignal>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "render_show.h"
#include "video_codecs.h"

class DS_SlideShow_Light;

namespace gw::tool::video {

// Bounds on a video: frame sides (even), frames per second, and the show time played (the
// end time; the step bound of kMaxRenderSteps applies as well).
inline constexpr uint32_t kMaxVideoWidth = 7680;
inline constexpr uint32_t kMaxVideoHeight = 4320;
inline constexpr uint32_t kMaxVideoFps = 120;
inline constexpr double kMaxVideoSeconds = 4 * 3600.0;

struct VideoRequest {
  RenderSettings render;  // size, frames per second, placement, seed
  Container container = Container::kMp4;
  double from = 0.0;      // seconds of show time
  double to = -1.0;       // seconds; negative: one pass of the show (OnePassSeconds), from
                          // `from` on when `from` lies beyond it
};

struct ExportProgress {
  uint64_t step = 0;         // steps played so far
  uint64_t steps = 0;        // steps to play in all
  uint64_t frames = 0;       // frames encoded so far
  uint64_t totalFrames = 0;  // frames the video will have
  double elapsed = 0.0;      // seconds of wall time
};
using ProgressFn = std::function<void(const ExportProgress&)>;

// The show time of one pass through its slides: the first slide's display and fade-out
// (it starts fully shown), then every further slide's fade-in, display and fade-out. A slide
// that holds ends the pass after its fade-in and display; a show of one slide lasts its
// display and fade-out. Negative or non-finite times count as 0.
double OnePassSeconds(const DS_SlideShow_Light& show);

// Checks a request against the bounds above (`to` already resolved); false with a message.
bool CheckVideoRequest(const VideoRequest& request, std::string* error);

// Plays `bytes` and writes the video to `path` through a temporary file beside it, renamed
// over `path` only when everything succeeded. `stop` (set from a signal handler) ends the
// export at the next frame with nothing written. `resolved` receives the end time used.
bool ExportVideo(std::span<const uint8_t> bytes, const std::string& path, const VideoRequest& request,
                 const ProgressFn& progress, const volatile std::sig_atomic_t* stop, double* resolvedTo,
                 std::string* error);

}  // namespace gw::tool::video
