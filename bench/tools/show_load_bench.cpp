// From show bytes in memory to the first frame on the headless device, for a show of one
// noisy photograph (a JPEG of about 2 MB) and a 241-frame image sequence of small PNG
// pictures, next to what the picture decoders alone take for the same bytes and what
// reading the stream without decoding takes. The device is made once, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "base/error.h"
#include "classes/register_all_classes.h"
#include "doc/read_project.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/picture_decoding.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/image/decode.h"
#include "platform/image/encode.h"
#include "render_show.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"

namespace {

constexpr size_t kSequenceFrames = 241;
constexpr size_t kPhotoBytes = size_t{2} << 20;

// A small deterministic generator, so the pictures are the same on every run.
struct Noise {
  uint32_t x = 12345;
  uint8_t Next() {
    x = x * 1664525u + 1013904223u;
    return static_cast<uint8_t>(x >> 24);
  }
};

// A photograph-like JPEG: a soft colour gradient under strong grain, grown until its file
// reaches about 2 MB.
std::vector<uint8_t> NoisyJpeg() {
  Noise noise;
  for (uint32_t w = 1024;; w += 128) {
    const uint32_t h = w * 3 / 4;
    gw::image::MipLevel level{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = &level.pixels[(size_t{y} * w + x) * 4];
        const int grain = noise.Next() / 2 - 64;
        p[0] = static_cast<uint8_t>(std::clamp(int(x * 200 / w) + grain + 28, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(int(y * 200 / h) + grain + 28, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(128 + grain, 0, 255));
        p[3] = 255;
      }
    }
    auto jpeg = gw::image::EncodeJpeg(level, gw::image::PixelFormat::kRGBA8, 92);
    if (!jpeg || jpeg.bytes.size() >= kPhotoBytes || w >= 4096) return jpeg.bytes;
  }
}

// Frame i of a 64 × 64 sequence: a bright disc circling on a dark ground.
std::vector<uint8_t> SequenceFrame(size_t i) {
  constexpr uint32_t n = 64;
  gw::image::MipLevel level{n, n, std::vector<uint8_t>(size_t{n} * n * 4)};
  const float a = static_cast<float>(i) * 6.2831853f / kSequenceFrames;
  const float cx = 32 + 18 * std::cos(a), cy = 32 + 18 * std::sin(a);
  for (uint32_t y = 0; y < n; ++y) {
    for (uint32_t x = 0; x < n; ++x) {
      uint8_t* p = &level.pixels[(size_t{y} * n + x) * 4];
      const float d = std::hypot(x - cx, y - cy);
      const uint8_t v = static_cast<uint8_t>(std::clamp(255.0f - d * 20.0f, 20.0f, 255.0f));
      p[0] = v;
      p[1] = static_cast<uint8_t>(v * 3 / 4);
      p[2] = static_cast<uint8_t>(x * 2);
      p[3] = static_cast<uint8_t>(std::clamp(255.0f - d * 6.0f, 0.0f, 255.0f));
    }
  }
  return gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

struct ShowFixture {
  std::vector<uint8_t> jpeg;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> show;  // the whole show stream
};

// The show: one slide whose background is the photograph; the sequence sits in the
// resource table as one key with 241 frames and their durations, as the store keeps it.
const ShowFixture& Fixture() {
  static const ShowFixture fixture = [] {
    gw::RegisterAllClasses();
    ShowFixture f;
    f.jpeg = NoisyJpeg();
    for (size_t i = 0; i < kSequenceFrames; ++i) f.frames.push_back(SequenceFrame(i));

    DS_DocResManager store;  // no device: it only keeps and writes the table
    SetCurrentResourceStore(&store);
    ResourceLink photo;
    photo.path = u"C:\\show\\photo.jpg";
    photo.payload = f.jpeg;
    std::vector<ResourceLink> sequence(kSequenceFrames);
    for (size_t i = 0; i < kSequenceFrames; ++i) {
      sequence[i].path = u"C:\\show\\spark.png";
      sequence[i].payload = f.frames[i];
    }
    const std::vector<float> durations(kSequenceFrames, 1.0f / 24.0f);
    store.ImageLinkFromLinks(sequence, durations);

    DS_SlideShow_Light show;
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->background = std::make_shared<DS_2D_Light>();
    slide->background->picture.Load(store.ImageLinkFromLink(photo).Key());
    show.slides.push_back(slide);
    f.show = gw::WriteProject(show, store);
    SetCurrentResourceStore(nullptr);
    return f;
  }();
  return fixture;
}

void ReportSizes(benchmark::State& state, const ShowFixture& f) {
  size_t frameBytes = 0;
  for (const auto& frame : f.frames) frameBytes += frame.size();
  state.counters["jpeg_bytes"] = static_cast<double>(f.jpeg.size());
  state.counters["png_bytes"] = static_cast<double>(frameBytes);
  state.counters["show_bytes"] = static_cast<double>(f.show.size());
}

// Every picture of the show through the decoders on one thread, in seconds (the best of three).
double SingleThreadDecodeSeconds(const ShowFixture& f) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(gw::image::DecodePicture(f.jpeg).ok);
    for (const auto& frame : f.frames) benchmark::DoNotOptimize(gw::image::DecodePicture(frame).ok);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Show bytes -> read, decode, textures, objects -> first Update and Render -> pixels read
// back (which waits for the drawing to finish). The argument is the number of decoding
// threads (0: one a core); "vs_decode" is the time to the first frame over the time the
// show's pictures take to decode on one thread (the aim is 0.65 or less).
void BM_ShowBytesToFirstFrame(benchmark::State& state) {
  const ShowFixture& f = Fixture();
  static const double decodeSeconds = SingleThreadDecodeSeconds(f);
  gw::store::SetDefaultPictureDecodeThreads(static_cast<unsigned>(state.range(0)));
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(320, 180, &error);
  if (!device) {
    state.SkipWithError(("no headless device: " + error.message).c_str());
    return;
  }
  gw::gfx::Pixels pixels;
  double elapsed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto renderer = gw::tool::ShowRenderer::Load(f.show, *device, gw::kPlaceFill, 1, &error);
    if (!renderer) {
      state.SkipWithError(error.message.c_str());
      return;
    }
    renderer->Frame(0.0f);
    renderer->Capture(&pixels);
    benchmark::DoNotOptimize(pixels.rgba.data());
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The pool's end (stopping the decodes of pictures the frame did not need) is not timed.
    state.PauseTiming();
    renderer.reset();
    state.ResumeTiming();
  }
  gw::store::SetDefaultPictureDecodeThreads(0);
  ReportSizes(state, f);
  state.counters["threads"] = gw::store::PictureDecodeThreads(static_cast<unsigned>(state.range(0)));
  state.counters["decode_ms"] = decodeSeconds * 1e3;
  state.counters["vs_decode"] = elapsed / static_cast<double>(state.iterations()) / decodeSeconds;
}
BENCHMARK(BM_ShowBytesToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pictures through the decoders only: what the load cannot go below.
void BM_DecodersAlone(benchmark::State& state) {
  const ShowFixture& f = Fixture();
  for (auto _ : state) {
    auto photo = gw::image::DecodePicture(f.jpeg);
    benchmark::DoNotOptimize(photo.ok);
    for (const auto& frame : f.frames) {
      auto picture = gw::image::DecodePicture(frame);
      benchmark::DoNotOptimize(picture.ok);
    }
  }
  ReportSizes(state, f);
}
BENCHMARK(BM_DecodersAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegDecodeAlone(benchmark::State& state) {
  const ShowFixture& f = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(gw::image::DecodePicture(f.jpeg).ok);
}
BENCHMARK(BM_JpegDecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the stream without a device: no picture is decoded.
void BM_StreamReadAlone(benchmark::State& state) {
  const ShowFixture& f = Fixture();
  for (auto _ : state) {
    std::unique_ptr<DS_SlideShow_Light> show;
    std::unique_ptr<DS_DocResManager> store;
    const gw::Error error = gw::LoadSlideShow(f.show, nullptr, &show, &store);
    if (error.code != gw::kS_OK) {
      state.SkipWithError(error.message.c_str());
      return;
    }
    benchmark::DoNotOptimize(show.get());
  }
}
BENCHMARK(BM_StreamReadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
