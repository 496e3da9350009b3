#pragma once
// Playing a show headless at fixed time steps and keeping chosen frames: the unit behind
// `glimwright-tool render`, also used by its tests and the show-load benchmark.
//
//   step k:  t = k / fps   Update(t), then Render between BeginScene and EndScene
//   a requested time T is kept at step round(T × fps)
//
// The show is played exactly as the saver's player plays it after loading: the generator is
// seeded, the show read (its store becomes current), the objects created, the picture
// placement set, then one Update and one Render per step from show time 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/error.h"
#include "platform/gfx/device.h"
#include "slideshow/placement.h"
#include "slideshow/screen_view.h"

class DS_SlideShow_Light;
class DS_DocResManager;

namespace gw::tool {

// Bounds on what a render may ask for: frame sides, steps per second, and the steps played
// before the last requested frame (at 30 steps a second about nine hours of show time).
inline constexpr uint32_t kMaxFrameSide = 8192;
inline constexpr uint32_t kMaxFps = 1000;
inline constexpr uint64_t kMaxRenderSteps = 1'000'000;

struct RenderSettings {
  uint32_t width = 1280;   // pixels
  uint32_t height = 720;   // pixels
  uint32_t fps = 30;       // steps per second of show time
  int placement = kPlaceFill;
  uint32_t seed = 1;       // for the system's generator, set before the show is read
};

// The step at which a frame for `seconds` of show time is kept (the nearest one).
uint64_t StepForTime(double seconds, uint32_t fps);
// Show time of step `step`, as the slideshow receives it.
float TimeOfStep(uint64_t step, uint32_t fps);

// One show loaded on a device and played frame by frame. Makes the device, its own screen
// view and the show's store current while it lives; the device must outlive it.
class ShowRenderer {
 public:
  // Reads `bytes` and prepares the show for playing; null with the load failure (the media
  // error with the byte offset and class) in `error`.
  static std::unique_ptr<ShowRenderer> Load(std::span<const uint8_t> bytes, gfx::Device& device, int placement,
                                            uint32_t seed, Error* error);
  ~ShowRenderer();
  ShowRenderer(const ShowRenderer&) = delete;
  ShowRenderer& operator=(const ShowRenderer&) = delete;

  // One frame at show time `t` (seconds): Update, then Render into the back buffer.
  void Frame(float t);
  // The back buffer as drawn by the latest Frame, as a screen shows it (alpha opaque).
  bool Capture(gfx::Pixels* out);

  DS_SlideShow_Light& Show() { return *show_; }
  gfx::Device& Device() { return device_; }

 private:
  explicit ShowRenderer(gfx::Device& device);

  gfx::Device& device_;
  ScreenView view_;
  // The store goes after the show: slides hold references to its textures.
  std::unique_ptr<DS_DocResManager> store_;
  std::unique_ptr<DS_SlideShow_Light> show_;
};

// Receives a kept frame with the positions (in the request) of every time that rounds to
// its step. False with a message stops the render.
using FrameSink = std::function<bool(std::span<const size_t> requests, const gfx::Pixels& pixels, std::string* error)>;

// Checks the settings and times (no device needed): false with a message for a size of 0 or
// above kMaxFrameSide, an fps of 0 or above kMaxFps, a negative or non-finite time, a time
// whose step is beyond kMaxRenderSteps, or no times at all.
bool CheckRenderRequest(std::span<const double> times, const RenderSettings& settings, std::string* error);

// Plays `bytes` on a new headless device of the settings' size from time 0 up to the last
// requested step and hands each kept frame to `sink` once, in step order.
bool RenderShowFrames(std::span<const uint8_t> bytes, std::span<const double> times, const RenderSettings& settings,
                      const FrameSink& sink, std::string* error);

// A load failure as the tool reports it: "error 0x8200000B (Could not load required media.): ...".
std::string DescribeLoadError(const Error& error);

}  // namespace gw::tool
