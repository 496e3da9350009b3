/*
 * Writes and reads PNG files through libspng, and captures a device target by reading its pixels
 * back and writing them out. Each function answers false on failure, with a code and message put
 * in the optional error. The file and the spng context are held by owning pointers, so they are
 * closed on every return path.
 */
#include "platform/gfx/png_capture.h"

#include <spng.h>

#include <cstdio>
#include <memory>

namespace gw::gfx {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
struct CtxFree {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

// Answers false so that callers can write `return Fail(...)`; the error is filled only when one is
// given.
bool Fail(gw::Error* error, HRESULT code, std::string message) {
  if (error) *error = {code, std::move(message)};
  return false;
}

}  // namespace

bool WritePng(const std::string& path, const Pixels& pixels, gw::Error* error) {
  // Rejects empty images and buffers that are not exactly width × height × 4 bytes: a 2 × 2 image
  // must carry 16 bytes.
  if (pixels.width == 0 || pixels.height == 0 || pixels.rgba.size() != size_t{pixels.width} * pixels.height * 4)
    return Fail(error, kE_FAIL, "no pixels to write to " + path);
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(error, kE_FAIL, "cannot create " + path);
  std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return Fail(error, kE_OUTOFMEMORY, "out of memory");
  spng_ihdr ihdr{};
  ihdr.width = pixels.width;
  ihdr.height = pixels.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_png_file(ctx.get(), file.get());
  // Each step runs only if the earlier ones succeeded, so the first nonzero libspng code is the
  // one reported.
  if (!rc) rc = spng_set_ihdr(ctx.get(), &ihdr);
  if (!rc) rc = spng_encode_image(ctx.get(), pixels.rgba.data(), pixels.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (rc) return Fail(error, kE_FAIL, "cannot write " + path + ": " + spng_strerror(rc));
  // Flushing here surfaces write errors that stdio still buffered; the fclose in the deleter
  // discards its result.
  if (std::fflush(file.get()) != 0) return Fail(error, kE_FAIL, "cannot write " + path);
  return true;
}

bool ReadPng(const std::string& path, Pixels* pixels, gw::Error* error) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Fail(error, kE_MediaNotFound, "cannot open " + path);
  std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(0));
  if (!ctx) return Fail(error, kE_OUTOFMEMORY, "out of memory");
  // Limits are set before any header is read, capping each side at 16384 and chunk sizes at 1 MiB,
  // with 16 MiB in all.
  constexpr uint32_t kMaxSide = 16384;
  spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
  spng_set_chunk_limits(ctx.get(), 1u << 20, 1u << 24);
  spng_ihdr ihdr{};
  size_t size = 0;
  int rc = spng_set_png_file(ctx.get(), file.get());
  if (!rc) rc = spng_get_ihdr(ctx.get(), &ihdr);
  // The decoded size is for RGBA8 whatever the file's own colour type, so it is width × height ×
  // 4.
  if (!rc) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (rc) return Fail(error, kE_MediaNotFound, path + " is not a readable PNG: " + spng_strerror(rc));
  pixels->width = ihdr.width;
  pixels->height = ihdr.height;
  pixels->rgba.resize(size);
  // SPNG_DECODE_TRNS turns a tRNS transparency chunk into alpha values.
  rc = spng_decode_image(ctx.get(), pixels->rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc) return Fail(error, kE_MediaNotFound, path + " is not a readable PNG: " + spng_strerror(rc));
  return true;
}

bool CapturePng(Device& device, const TexturePtr& target, const std::string& path, gw::Error* error) {
  Pixels pixels;
  if (!device.ReadPixels(target, &pixels)) return Fail(error, kE_FAIL, "the target cannot be read back");
  return WritePng(path, pixels, error);
}

}  // namespace gw::gfx
