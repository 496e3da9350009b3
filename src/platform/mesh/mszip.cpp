/*
 * Inflates an MSZIP-compressed X-file body block by block with zlib. InflateMsZip walks the blocks
 * and checks each one's "CK" signature and size words. It inflates each block with one Inflater
 * that is reset per block and primed with the tail of the output so far. The final length is
 * checked against the size word at the front.
 */
#include "platform/mesh/mszip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "platform/mesh/xfile_error.h"

namespace gw::mesh {
namespace {

constexpr size_t kBlockMax = 32768;  // largest block output, and the dictionary size

// These are little-endian reads; callers make sure the bytes exist.
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Owns a raw-deflate inflate stream.
class Inflater {
 public:
  Inflater() {
    // Negative window bits select raw deflate with no zlib header. A failed start is reported as
    // std::bad_alloc.
    if (inflateInit2(&zs_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&zs_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream* operator->() { return &zs_; }
  z_stream* get() { return &zs_; }

 private:
  z_stream zs_{};
};

}  // namespace

std::vector<uint8_t> InflateMsZip(std::span<const uint8_t> body, size_t maxOutput) {
  if (body.size() < 4) throw XFormatError("compressed file without its size", 0);
  // avail_in is a uInt, so a larger body could not be handed to one inflate call.
  if (body.size() > UINT_MAX) throw XFormatError("compressed file too large", 0);
  // The stored size counts the 16-byte header too; the bare body length is accepted as well.
  const uint32_t total = Le32(body.data());
  // The extra 16 allows for a stored size that counts the header.
  if (total > maxOutput + 16) throw XFormatError("uncompressed size over the limit", 0);

  Inflater zs;
  std::vector<uint8_t> out;
  // Deflate expands at most about 1032 to 1, so the input bounds what the size may claim.
  out.reserve(std::min<size_t>(total, body.size() * 1032));
  size_t pos = 4;
  while (pos < body.size()) {
    const size_t left = body.size() - pos;
    if (left < 6) throw XFormatError("truncated compressed block header", pos);
    const uint8_t* block = body.data() + pos;
    // Bytes 0 to 3 of a block are its two size words. The signature sits at 4 and 5, and the
    // deflate data starts at 6.
    if (block[4] != 'C' || block[5] != 'K') {
      throw XFormatError("compressed block without its \"CK\" signature", pos + 4);
    }
    const size_t start = out.size();
    // start never exceeds maxOutput, since each block's output is capped by room, so the
    // subtraction cannot wrap.
    const size_t room = std::min(kBlockMax, maxOutput - start);
    if (room == 0) throw XFormatError("uncompressed data over the limit", pos);

    // Each block continues the history of the previous one.
    if (inflateReset(zs.get()) != Z_OK) throw XFormatError("inflate reset failed", pos);
    // The dictionary is up to the last 32768 output bytes; the first block has no history.
    if (start > 0) {
      const size_t dict = std::min(kBlockMax, start);
      if (inflateSetDictionary(zs.get(), out.data() + start - dict, static_cast<uInt>(dict)) !=
          Z_OK) {
        throw XFormatError("inflate dictionary refused", pos);
      }
    }
    out.resize(start + room);
    zs->next_in = const_cast<Bytef*>(block + 6);
    zs->avail_in = static_cast<uInt>(left - 6);
    zs->next_out = out.data() + start;
    zs->avail_out = static_cast<uInt>(room);
    // Z_FINISH asks for the whole block in one call. It reaches stream end only if the block ends
    // in a final deflate block within room bytes.
    const int rc = inflate(zs.get(), Z_FINISH);
    const size_t produced = room - zs->avail_out;
    const size_t consumed = static_cast<size_t>(zs->next_in - (block + 6));
    out.resize(start + produced);
    if (rc == Z_DATA_ERROR) throw XFormatError("corrupt deflate data", pos + 6 + consumed);
    if (rc != Z_STREAM_END) {
      // The output is full without reaching stream end. If room was cut by maxOutput, the limit
      // was hit; otherwise the block holds more than 32768 bytes.
      if (zs->avail_out == 0) {
        throw XFormatError(room < kBlockMax ? "uncompressed data over the limit"
                                            : "compressed block larger than 32768 bytes",
                           pos);
      }
      // The input ran out before the final deflate block, so the fault is placed at the end of the
      // body.
      throw XFormatError("truncated compressed block", body.size());
    }

    const uint32_t first = Le16(block), second = Le16(block + 2);
    // The two size words are accepted in either order, as long as one of them matches the inflated
    // length.
    if (produced != first && produced != second) {
      throw XFormatError("compressed block size differs from its header", pos);
    }
    const size_t packed = produced == first ? second : first;
    size_t advance = 6 + consumed;
    // The other word is the packed size, counting "CK". When it reaches past what deflate
    // consumed, the block is padded and the reader jumps to 4 + packed. Example: packed 100 and
    // consumed 90 advance 104 instead of 96. When packed equals consumed + 2, both advances are
    // the same.
    if (packed > consumed + 2 && packed <= left - 4) advance = 4 + packed;  // padded block
    pos += advance;
  }
  // The leading size word may or may not count the 16-byte header.
  if (out.size() + 16 != total && out.size() != total) {
    throw XFormatError("uncompressed size differs from the file's header", 0);
  }
  return out;
}

}  // namespace gw::mesh
