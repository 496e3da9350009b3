/*
 * Encodes one RGBA8 or L8 level as PNG through libspng or as JPEG through libjpeg-turbo, giving
 * the file bytes or a kE_FAIL error. Both encoders first check the level with Encodable, then
 * create a library context, encode into memory, copy the output into the result's vector, and
 * release the library's buffer and context on every path after the context was created.
 */
#include "platform/image/encode.h"

#include <spng.h>
#include <turbojpeg.h>

#include <string>

namespace gw::image {
namespace {

EncodeResult Fail(std::string message) {
  EncodeResult r;
  r.error = {kE_FAIL, std::move(message)};
  return r;
}

// The pixel count must match exactly: a 3 × 2 RGBA8 level needs 24 bytes; an empty level or
// another format is refused.
bool Encodable(const MipLevel& level, PixelFormat format) {
  return (format == PixelFormat::kRGBA8 || format == PixelFormat::kL8) && level.width > 0 &&
         level.height > 0 &&
         level.pixels.size() == size_t{level.width} * level.height * BytesPerPixel(format);
}

}  // namespace

EncodeResult EncodePng(const MipLevel& level, PixelFormat format) {
  if (!Encodable(level, format)) return Fail("PNG encoding: unsupported format or bad level");
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return Fail("PNG encoding: encoder could not start");
  // Encoding to a buffer is what lets spng_get_png_buffer hand back the file afterwards.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = level.width;
  ihdr.height = level.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = format == PixelFormat::kL8 ? SPNG_COLOR_TYPE_GRAYSCALE
                                               : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_ihdr(ctx, &ihdr);
  if (rc == 0)
    rc = spng_encode_image(ctx, level.pixels.data(), level.pixels.size(), SPNG_FMT_PNG,
                           SPNG_ENCODE_FINALIZE);
  EncodeResult result;
  if (rc == 0) {
    size_t size = 0;
    // The returned buffer belongs to the caller, hence free after copying; when it is null, rc
    // holds the reason passed to Fail.
    void* buffer = spng_get_png_buffer(ctx, &size, &rc);
    if (buffer) {
      const auto* p = static_cast<const uint8_t*>(buffer);
      result.bytes.assign(p, p + size);
      result.ok = true;
      free(buffer);
    }
  }
  spng_ctx_free(ctx);
  // rc is the code of whichever step failed first.
  if (!result.ok) return Fail(std::string("PNG encoding: ") + spng_strerror(rc));
  return result;
}

EncodeResult EncodeJpeg(const MipLevel& level, PixelFormat format, int quality,
                        bool progressive) {
  if (!Encodable(level, format)) return Fail("JPEG encoding: unsupported format or bad level");
  tjhandle tj = tjInitCompress();
  if (!tj) return Fail("JPEG encoding: encoder could not start");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool grey = format == PixelFormat::kL8;
  const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
  // A pitch of 0 tells turbojpeg that rows are tightly packed; grey input uses grey subsampling,
  // RGBA uses 4:2:0 and its alpha is not written.
  const int rc = tjCompress2(tj, level.pixels.data(), static_cast<int>(level.width), 0,
                             static_cast<int>(level.height), grey ? TJPF_GRAY : TJPF_RGBA,
                             &jpeg, &size, grey ? TJSAMP_GRAY : TJSAMP_420, quality, flags);
  EncodeResult result;
  if (rc == 0) {
    result.bytes.assign(jpeg, jpeg + size);
    result.ok = true;
  } else {
    result.error = {kE_FAIL, std::string("JPEG encoding: ") + tjGetErrorStr2(tj)};
  }
  // Both cleanup calls run whether or not compression succeeded.
  tjFree(jpeg);
  tjDestroy(tj);
  return result;
}

}  // namespace gw::image
