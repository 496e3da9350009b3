/*
 * Plays a show headless, step by step from time 0, and encodes the kept steps as a video with its
 * mixed sound. ExportVideo loads the codecs, makes an offline sound output current before the show
 * is loaded so that its sound objects attach to it, then builds a headless device and a renderer.
 * It resolves a negative end time from OnePassSeconds, checks the request with CheckVideoRequest,
 * and only then opens the output file and the encoder. Every step is rendered and its sound mixed,
 * but only steps from `from` on reach the encoder. The file is committed only after Finish
 * succeeds and no stop was asked for.
 */
#include "video_export.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "files.h"
#include "platform/gfx/gl/gl_devices.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "sound/current_sound_output.h"
#include "video_audio.h"

namespace gw::tool::video {
namespace {

// NaN, infinities and values of 0 or less all become 0; for example -1.5 gives 0 and 2.5 gives
// 2.5.
double NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? static_cast<double>(v) : 0.0; }

// The offline output is the current sound output while the show lives (its sound objects
// make their channels on it when they are created).
class CurrentOutputScope {
 public:
  // The output that was current is saved before it is replaced, so the destructor can put it back
  // on every return path of ExportVideo.
  explicit CurrentOutputScope(audio::SoundOutput* output) : previous_(sound::CurrentSoundOutput()) {
    sound::SetCurrentSoundOutput(output);
  }
  ~CurrentOutputScope() { sound::SetCurrentSoundOutput(previous_); }
  // Copying is deleted so that no second scope can restore the previous output again.
  CurrentOutputScope(const CurrentOutputScope&) = delete;
  CurrentOutputScope& operator=(const CurrentOutputScope&) = delete;

 private:
  audio::SoundOutput* previous_;
};

// The first sample of step `step`'s stretch of sound.
uint64_t SampleOfStep(uint64_t step, uint32_t fps) { return step * kAudioRate / fps; }

}  // namespace

// Null slides are skipped. For two slides, each with fade-in 1, display 5 and fade-out 1 and no
// hold, the result is 5 + 1 for the first slide plus 1 + 5 + 1 for the second, which is 13 s.
double OnePassSeconds(const DS_SlideShow_Light& show) {
  double total = 0.0;
  for (size_t i = 0; i < show.slides.size(); ++i) {
    const DS_SlideContainer* slide = show.slides[i].get();
    if (!slide) continue;
    // Index 0 never adds a fade-in, even when it is a null entry followed by a real slide.
    if (i > 0) total += NonNegative(slide->fadeIn.Value());
    total += NonNegative(slide->displayTime.Value());
    // A held slide stays: the pass ends when it is fully shown. With one slide nothing
    // advances either; its fade-out still counts, to end on its full display.
    if (slide->hold.Value() == 1 && show.slides.size() > 1) return total;
    total += NonNegative(slide->fadeOut.Value());
  }
  return total;
}

bool CheckVideoRequest(const VideoRequest& request, std::string* error) {
  const RenderSettings& s = request.render;
  if (s.width < 2 || s.height < 2 || s.width > kMaxVideoWidth || s.height > kMaxVideoHeight || s.width % 2 ||
      s.height % 2) {
    *error = "--size: a video's sides must be even, 2 to " + std::to_string(kMaxVideoWidth) + " wide and 2 to " +
             std::to_string(kMaxVideoHeight) + " high, not " + std::to_string(s.width) + "x" + std::to_string(s.height);
    return false;
  }
  if (s.fps < 1 || s.fps > kMaxVideoFps) {
    *error = "--fps: a video has 1 to " + std::to_string(kMaxVideoFps) + " frames per second, not " +
             std::to_string(s.fps);
    return false;
  }
  // These checks also reject an unresolved `to` of -1, so ExportVideo must resolve the end time
  // before calling this function.
  if (!std::isfinite(request.from) || request.from < 0 || !std::isfinite(request.to) || request.to < 0) {
    *error = "the times must be seconds, 0 or more";
    return false;
  }
  // The show-time bound is the smaller of the fixed seconds limit and the step limit turned into
  // seconds at this frame rate.
  const double latest = std::min(kMaxVideoSeconds, static_cast<double>(kMaxRenderSteps) / s.fps);
  // A start time equal to the bound is rejected because no frame could follow it, while an end
  // time equal to the bound is allowed.
  if (request.from >= latest) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "--from: %g s is beyond the limit of %g s of show time for a video at %u frames per second",
                  request.from, latest, s.fps);
    *error = text;
    return false;
  }
  if (request.to > latest) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "--to: %g s is beyond the limit of %g s of show time for a video at %u frames per second", request.to,
                  latest, s.fps);
    *error = text;
    return false;
  }
  // Both times are turned into steps; a range whose end step does not come after its start step
  // holds no frame.
  if (StepForTime(request.to, s.fps) <= StepForTime(request.from, s.fps)) {
    char text[200];
    std::snprintf(text, sizeof text, "--from %g s and --to %g s leave no frame at %u frames per second", request.from,
                  request.to, s.fps);
    *error = text;
    return false;
  }
  return true;
}

bool ExportVideo(std::span<const uint8_t> bytes, const std::string& path, const VideoRequest& given,
                 const ProgressFn& progress, const volatile std::sig_atomic_t* stop, double* resolvedTo,
                 std::string* error) {
  // The request is copied so that `to` can be resolved without changing the caller's request.
  VideoRequest request = given;
  const RenderSettings& s = request.render;
  const auto started = std::chrono::steady_clock::now();
  Codecs* codecs = LoadCodecs(error);
  if (!codecs) return false;
  codecs->Quiet();

  // Sound objects make their channels on this output while the show is loaded.
  OfflineSoundOutput output(*codecs);
  // The scope is declared after `output`, so it is destroyed first and restores the previous
  // output before `output` goes away.
  CurrentOutputScope scope(&output);
  Error deviceError;
  std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessDevice(s.width, s.height, &deviceError);
  if (!device) {
    *error = "no headless graphics device: " + deviceError.message;
    return false;
  }
  Error loadError;
  std::unique_ptr<ShowRenderer> renderer = ShowRenderer::Load(bytes, *device, s.placement, s.seed, &loadError);
  if (!renderer) {
    *error = "the show cannot be played: " + DescribeLoadError(loadError);
    return false;
  }
  DS_SlideShow_Light& show = renderer->Show();
  // For example, with a 20 s pass, `from` = 5 resolves to 20, and `from` = 25 resolves to 45. An
  // empty pass at 30 fps still gives `from` + 1/30. Any result is capped at the bound.
  if (request.to < 0) {
    // One pass (from `from` on when that lies beyond the first pass), within the limits
    // and at least one frame long.
    const double latest = std::min(kMaxVideoSeconds, static_cast<double>(kMaxRenderSteps) / s.fps);
    const double pass = OnePassSeconds(show);
    const double end = request.from < pass ? pass : request.from + pass;
    request.to = std::min(latest, std::max(end, request.from + 1.0 / s.fps));
  }
  // The end time is reported before it is checked, so the caller sees it even when the check
  // fails.
  if (resolvedTo) *resolvedTo = request.to;
  if (!CheckVideoRequest(request, error)) return false;

  MusicTrack music(*codecs, MusicOf(show));
  // Without music and without any slide sound, the video gets no sound stream and no mixing is
  // done.
  bool anySound = !music.empty();
  for (const auto& slide : show.slides) {
    if (slide && !slide->soundDescriptions.empty()) anySound = true;
  }

  OutputFile file;
  // The file is opened only after the request passed its checks; every return before Commit leaves
  // the temporary file uncommitted.
  if (!file.Open(path, 0644, error)) return false;
  VideoFormat format;
  format.container = request.container;
  format.width = s.width;
  format.height = s.height;
  format.fps = s.fps;
  format.audio = anySound;
  std::unique_ptr<VideoEncoder> encoder = codecs->OpenEncoder(file.fd(), format, error);
  if (!encoder) return false;

  const uint64_t firstStep = StepForTime(request.from, s.fps);
  const uint64_t endStep = StepForTime(request.to, s.fps);
  ExportProgress state;
  // `steps` counts from step 0 because the earlier steps are played too, while `totalFrames`
  // counts only the kept ones.
  state.steps = endStep;
  state.totalFrames = endStep - firstStep;
  gfx::Pixels pixels;
  std::vector<float> sound;
  for (uint64_t step = 0; step < endStep; ++step) {
    if (stop && *stop) {
      *error = "interrupted";
      return false;
    }
    // Every step is rendered, including those before `from`, because the show's state depends on
    // its past.
    renderer->Frame(TimeOfStep(step, s.fps));
    const bool kept = step >= firstStep;
    if (kept) {
      if (!renderer->Capture(&pixels)) {
        *error = "the frame at step " + std::to_string(step) + " could not be read back";
        return false;
      }
      if (!encoder->AddFrame(pixels.rgba, error)) return false;
      ++state.frames;
    }
    if (anySound) {
      // Each step's count is the difference of two floored positions, so the counts add up to
      // exactly SampleOfStep(endStep) with no drift. At 30 fps every step gets 1600 samples; at 7
      // fps steps get 6857 or 6858, and seven steps total 48000.
      const uint64_t count = SampleOfStep(step + 1, s.fps) - SampleOfStep(step, s.fps);
      // The buffer starts at silence because both mixers add into it.
      sound.assign(count * kAudioChannels, 0.0f);
      // Sound is mixed even for dropped steps, so the music and the sound objects advance in step
      // with the show.
      music.MixInto(sound, 1.0f);
      output.MixInto(sound);
      if (kept && !encoder->AddAudio(sound, error)) return false;
    }
    state.step = step + 1;
    if (progress) {
      state.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      progress(state);
    }
  }
  // This catches a stop that arrived during the last step.
  if (stop && *stop) {
    *error = "interrupted";
    return false;
  }
  if (!encoder->Finish(error)) return false;
  // The encoder, which writes through file.fd(), is released before the file is committed.
  encoder.reset();
  // A stop asked for while the encoders were flushed still leaves nothing.
  if (stop && *stop) {
    *error = "interrupted";
    return false;
  }
  return file.Commit(error);
}

}  // namespace gw::tool::video
