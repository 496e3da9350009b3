/*
 * Plays a show on a graphics device step by step and hands the frames at requested times to a
 * sink. RenderShowFrames checks the request, sorts the wanted steps, makes a headless device and
 * loads the show through ShowRenderer. It then advances one step at a time from step 0 and
 * captures a frame only where a requested step falls. While a ShowRenderer exists, its device and
 * screen view are the current ones. StepForTime and TimeOfStep convert between seconds and steps
 * at the settings' rate.
 */
#include "render_show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "backgrounds/current_device.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/gl/gl_devices.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"

namespace gw::tool {

uint64_t StepForTime(double seconds, uint32_t fps) {
  // Rounds to the nearest step: 1.5 s at 30 steps a second is step 45, and 2.01 s gives 60.3, so
  // step 60.
  return static_cast<uint64_t>(std::llround(seconds * static_cast<double>(fps)));
}

float TimeOfStep(uint64_t step, uint32_t fps) {
  // Step 45 at 30 steps a second is 1.5 s; Frame passes this time to Update.
  return static_cast<float>(static_cast<double>(step) / static_cast<double>(fps));
}

std::string DescribeLoadError(const Error& error) {
  char code[16];
  // The code is printed as eight hex digits after "error 0x", followed by its text and then the
  // detail message when there is one.
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(error.code));
  const ErrorMessage text = ErrorMessageFor(error.code);
  std::string out = std::string("error ") + code + " (" + std::string(text.text) + ")";
  if (!error.message.empty()) out += ": " + error.message;
  return out;
}

ShowRenderer::ShowRenderer(gfx::Device& device) : device_(device) {
  SetCurrentDevice(&device_);
  SetCurrentScreenView(&view_);
}

ShowRenderer::~ShowRenderer() {
  // The show and store are released first, while the device and view are still current; the
  // globals are then cleared only if they still point at this renderer.
  show_.reset();
  store_.reset();
  if (CurrentScreenView() == &view_) SetCurrentScreenView(nullptr);
  if (CurrentDevice() == &device_) SetCurrentDevice(nullptr);
}

std::unique_ptr<ShowRenderer> ShowRenderer::Load(std::span<const uint8_t> bytes, gfx::Device& device, int placement,
                                                 uint32_t seed, Error* error) {
  RegisterAllClasses();
  std::unique_ptr<ShowRenderer> renderer(new ShowRenderer(device));
  // Seeds the shared random generator before loading, so the same seed and show play out the same
  // way.
  gw::srand(seed);
  // Exceptions from loading or object creation become an Error: the exception's own error, out of
  // memory, or for any other std::exception, media not found with its text.
  try {
    // LoadSlideShow fills show_ and store_ on the renderer, which owns them from here on.
    Error loaded = LoadSlideShow(bytes, &device, &renderer->show_, &renderer->store_);
    if (loaded.code != kS_OK) {
      *error = std::move(loaded);
      return nullptr;
    }
    // What the player does after reading: the store is current, so the objects find their
    // resources in it.
    renderer->show_->CreateObjects();
    renderer->show_->SetPicturePosition(placement);
  } catch (const HResultException& e) {
    *error = e.error();
    return nullptr;
  } catch (const std::bad_alloc&) {
    *error = {kE_OUTOFMEMORY, "out of memory while loading the show"};
    return nullptr;
  } catch (const std::exception& e) {
    *error = {kE_MediaNotFound, e.what()};
    return nullptr;
  }
  return renderer;
}

void ShowRenderer::Frame(float t) {
  // The show advances even when BeginScene fails; only the drawing is skipped.
  show_->Update(t);
  if (device_.BeginScene()) {
    show_->Render(false);
    device_.EndScene();
  }
}

bool ShowRenderer::Capture(gfx::Pixels* out) {
  // Reads back the last rendered scene; the alpha loop below treats the result as four bytes per
  // pixel.
  if (!device_.ReadPixels(nullptr, out)) return false;
  // A screen shows no alpha; what blending left there would make the frame's picture file
  // look see-through.
  for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 0xFF;
  return true;
}

bool CheckRenderRequest(std::span<const double> times, const RenderSettings& settings, std::string* error) {
  auto side = [&](uint32_t v, const char* what) {
    if (v >= 1 && v <= kMaxFrameSide) return true;
    *error = std::string("the frame ") + what + " must be 1 to " + std::to_string(kMaxFrameSide) + " pixels, not " +
             std::to_string(v);
    return false;
  };
  if (!side(settings.width, "width") || !side(settings.height, "height")) return false;
  if (settings.fps < 1 || settings.fps > kMaxFps) {
    *error = "the steps per second must be 1 to " + std::to_string(kMaxFps) + ", not " + std::to_string(settings.fps);
    return false;
  }
  if (times.empty()) {
    *error = "no times to render";
    return false;
  }
  // The furthest time that stays within the step limit at this rate.
  const double latest = (static_cast<double>(kMaxRenderSteps) + 0.49) / settings.fps;
  for (double t : times) {
    if (!std::isfinite(t) || t < 0) {
      *error = "a time must be a number of seconds, 0 or more";
      return false;
    }
    if (t > latest) {
      char text[160];
      std::snprintf(text, sizeof text, "time %g s is too late: at %u steps per second at most %g s can be played (%llu steps)",
                    t, settings.fps, static_cast<double>(kMaxRenderSteps) / settings.fps,
                    static_cast<unsigned long long>(kMaxRenderSteps));
      *error = text;
      return false;
    }
  }
  return true;
}

bool RenderShowFrames(std::span<const uint8_t> bytes, std::span<const double> times, const RenderSettings& settings,
                      const FrameSink& sink, std::string* error) {
  if (!CheckRenderRequest(times, settings, error)) return false;
  // (step, position in the request), in step order: one forward pass keeps them all.
  std::vector<std::pair<uint64_t, size_t>> wanted;
  wanted.reserve(times.size());
  // Times 2, 0.5 and 2.01 at 30 steps a second give (60,0), (15,1) and (60,2); sorting puts step
  // 15 first and keeps the two at step 60 together.
  for (size_t i = 0; i < times.size(); ++i) wanted.emplace_back(StepForTime(times[i], settings.fps), i);
  std::sort(wanted.begin(), wanted.end());

  Error deviceError;
  std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessDevice(settings.width, settings.height, &deviceError);
  if (!device) {
    *error = "no headless graphics device: " + deviceError.message;
    return false;
  }
  Error loadError;
  std::unique_ptr<ShowRenderer> renderer =
      ShowRenderer::Load(bytes, *device, settings.placement, settings.seed, &loadError);
  if (!renderer) {
    *error = "the show cannot be played: " + DescribeLoadError(loadError);
    return false;
  }

  gfx::Pixels pixels;
  std::vector<size_t> requests;
  size_t next = 0;
  // Every step from 0 is played, whether or not it is captured, because the show's state only
  // moves forward through Update; the loop ends after the last wanted step.
  for (uint64_t step = 0; next < wanted.size(); ++step) {
    renderer->Frame(TimeOfStep(step, settings.fps));
    if (wanted[next].first != step) continue;
    requests.clear();
    // Gathers every request at this step, so a repeated step is read back and handed to the sink
    // only once.
    for (; next < wanted.size() && wanted[next].first == step; ++next) requests.push_back(wanted[next].second);
    if (!renderer->Capture(&pixels)) {
      *error = "the frame at step " + std::to_string(step) + " could not be read back";
      return false;
    }
    if (!sink(requests, pixels, error)) return false;
  }
  return true;
}

}  // namespace gw::tool
