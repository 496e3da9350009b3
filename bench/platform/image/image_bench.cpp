// Decode times for a 1920 × 1080 picture made at start-up: JPEG (baseline and progressive)
// and PNG through DecodePicture, next to TurboJPEG and libspng called directly, so the cost
// of our checks (marker walk, chunk walk) and of mip generation shows.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <vector>

#include "platform/image/decode.h"
#include "platform/image/encode.h"

namespace {

using gw::image::DecodePicture;
using gw::image::MipLevel;
using gw::image::PixelFormat;

// Both picture sizes are shared with Turbo, which sizes its output buffer and rows from them, so
// every encoded picture here must be 1920 × 1080.
constexpr uint32_t kWidth = 1920, kHeight = 1080;

// A photo-like picture: smooth gradients with some fine texture, so compressed sizes are
// realistic (neither flat nor noise).
MipLevel MakePicture() {
  // Four bytes per pixel (RGBA), so the buffer holds 1920 × 1080 × 4 = 8 294 400 bytes.
  MipLevel l{kWidth, kHeight, std::vector<uint8_t>(size_t{kWidth} * kHeight * 4)};
  // A fixed seed makes the grain, and so the file sizes and timings, the same on every run.
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Linear congruential step; the unsigned multiply and add wrap modulo 2^32.
      seed = seed * 214013u + 2531011u;
      // Bits 16 to 19 give 0..15; subtracting 8 gives grain in -8..7.
      const int grain = static_cast<int>((seed >> 16) & 15) - 8;
      uint8_t* p = &l.pixels[(size_t{y} * kWidth + x) * 4];
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      // Red ramps across the width; the multiply comes before the divide, so x = 960 gives 960 ×
      // 255 / 1920 = 127.
      p[0] = clamp(static_cast<int>(x * 255 / kWidth) + grain);
      p[1] = clamp(static_cast<int>(y * 255 / kHeight) + grain);
      // Blue alternates 200 and 60 in 64-pixel squares; x = 70, y = 10 gives (1 + 0) & 1 = 1, so
      // 200.
      p[2] = clamp(static_cast<int>(((x / 64 + y / 64) & 1) ? 200 : 60) + grain);
      p[3] = 255;
    }
  return l;
}

// Encodes each form once from the same picture, so the benchmarks decode identical content.
struct Pictures {
  std::vector<uint8_t> jpeg, progressive, png;
  Pictures() {
    const MipLevel picture = MakePicture();
    jpeg = gw::image::EncodeJpeg(picture, PixelFormat::kRGBA8, 90).bytes;
    // The extra true argument yields the progressive stream kept in its own field.
    progressive = gw::image::EncodeJpeg(picture, PixelFormat::kRGBA8, 90, true).bytes;
    png = gw::image::EncodePng(picture, PixelFormat::kRGBA8).bytes;
  }
};

// The function-local static encodes on the first call, which happens before a benchmark's timed
// loop, so encoding is never measured.
const Pictures& Get() {
  static const Pictures pictures;
  return pictures;
}

// Times DecodePicture with the given mip mode; DoNotOptimize on the level data keeps the decode
// from being optimised away.
void Ours(benchmark::State& state, const std::vector<uint8_t>& bytes, gw::image::MipMode mips) {
  for (auto _ : state) {
    auto r = DecodePicture(bytes, {mips});
    if (!r.ok) state.SkipWithError(r.error.message.c_str());
    benchmark::DoNotOptimize(r.image.levels.data());
  }
  // Reports the compressed size next to the time.
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void Turbo(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  // The handle is made before the loop and destroyed after it, so its setup is not timed.
  tjhandle tj = tjInitDecompress();
  // Only its size is used, to size the per-iteration buffer.
  std::vector<uint8_t> out(size_t{kWidth} * kHeight * 4);
  for (auto _ : state) {
    // A fresh buffer each time, as DecodePicture allocates one.
    std::vector<uint8_t> buffer(out.size());
    // A pitch of 0 lets TurboJPEG use tightly packed rows (width × 4 bytes for RGBA).
    if (tjDecompress2(tj, bytes.data(), bytes.size(), buffer.data(), kWidth, 0, kHeight, TJPF_RGBA,
                      0) != 0)
      state.SkipWithError(tjGetErrorStr2(tj));
    benchmark::DoNotOptimize(buffer.data());
  }
  tjDestroy(tj);
}

// Comparing kOneLevel here with kFullChain on the same bytes shows what mip generation costs.
void BM_Jpeg_DecodePicture(benchmark::State& s) { Ours(s, Get().jpeg, gw::image::MipMode::kOneLevel); }
void BM_Jpeg_tjDecompress2(benchmark::State& s) { Turbo(s, Get().jpeg); }
void BM_JpegProgressive_DecodePicture(benchmark::State& s) {
  Ours(s, Get().progressive, gw::image::MipMode::kOneLevel);
}
void BM_JpegProgressive_tjDecompress2(benchmark::State& s) { Turbo(s, Get().progressive); }
void BM_Jpeg_DecodePictureFullMipChain(benchmark::State& s) {
  Ours(s, Get().jpeg, gw::image::MipMode::kFullChain);
}

void BM_Png_DecodePicture(benchmark::State& s) { Ours(s, Get().png, gw::image::MipMode::kOneLevel); }
// The spng context is created and freed inside the timed loop, so its setup counts in each
// iteration.
void BM_Png_spng_decode_image(benchmark::State& state) {
  const auto& bytes = Get().png;
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    size_t size = 0;
    // Asks for the RGBA8 output size; for this picture that is 8 294 400 bytes.
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    std::vector<uint8_t> buffer(size);
    // SPNG_DECODE_TRNS applies any tRNS transparency to the RGBA output.
    if (spng_decode_image(ctx, buffer.data(), buffer.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
      state.SkipWithError("spng_decode_image failed");
    benchmark::DoNotOptimize(buffer.data());
    spng_ctx_free(ctx);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// Decodes of a full-HD picture take milliseconds, so that is the reported unit.
BENCHMARK(BM_Jpeg_DecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_tjDecompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressive_DecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressive_tjDecompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_DecodePictureFullMipChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_DecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_spng_decode_image)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
