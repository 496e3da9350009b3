/*
 * Turns the bytes of an X file into a MeshData. ReadHeader checks the 16-byte header and picks
 * text or binary, plain or compressed, and 32- or 64-bit floats. Load inflates a compressed body,
 * tokenizes and parses it, and hands the scene to BuildMesh. LoadMesh checks the vertex size and
 * turns each exception it catches into a false result with a filled Error. Offsets in messages
 * count bytes of the file, except for faults inside an inflated body, which count bytes of the
 * inflated data.
 */
#include "platform/mesh/load_mesh.h"

#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/mszip.h"
#include "platform/mesh/xfile_error.h"
#include "platform/mesh/xfile_parser.h"
#include "platform/mesh/xfile_tokenizer.h"

namespace gw::mesh {
namespace {

// The header is four 4-byte fields: signature, version, format and float size. The body starts
// right after it.
constexpr size_t kHeaderSize = 16;

struct Header {
  bool binary = false;
  bool compressed = false;
  bool doubles = false;
};

// Compares exactly four bytes at `at`. Callers only use offsets 0 to 12, which ReadHeader's size
// check keeps inside the span.
bool Is(std::span<const uint8_t> bytes, size_t at, const char* text) {
  return std::memcmp(bytes.data() + at, text, 4) == 0;
}

Header ReadHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) throw XFormatError("too short for an X file header", 0);
  if (!Is(bytes, 0, "xof ")) throw XFormatError("not an X file (no \"xof \" signature)", 0);
  if (!Is(bytes, 4, "0302") && !Is(bytes, 4, "0303")) {
    throw XFormatError("unsupported X file version", 4);
  }
  Header h;
  // The text format leaves every flag false. "tzip" is compressed text and "bzip" is compressed
  // binary.
  if (Is(bytes, 8, "txt ")) {
  } else if (Is(bytes, 8, "bin ")) {
    h.binary = true;
  } else if (Is(bytes, 8, "tzip")) {
    h.compressed = true;
  } else if (Is(bytes, 8, "bzip")) {
    h.binary = h.compressed = true;
  } else {
    throw XFormatError("unknown X file format", 8);
  }
  // 0064 selects 64-bit floats in the body; 0032 keeps the default.
  if (Is(bytes, 12, "0064")) {
    h.doubles = true;
  } else if (!Is(bytes, 12, "0032")) {
    throw XFormatError("unsupported float size", 12);
  }
  return h;
}

// Where a fault lies, for the message: a byte of the file, or of the inflated body.
std::string Where(size_t offset, bool inflated) {
  // Faults of the whole file carry kNoOffset and get no position.
  if (offset == XFormatError::kNoOffset) return {};
  if (inflated) return " at byte " + std::to_string(offset) + " of the inflated data";
  return " at byte " + std::to_string(offset);
}

MeshData Load(std::span<const uint8_t> bytes, const MeshLimits& limits) {
  // This check runs before anything else, so an oversized input is refused without reading its
  // header.
  if (bytes.size() > limits.maxInputBytes) {
    throw XFormatError("file over the size limit", XFormatError::kNoOffset);
  }
  const Header header = ReadHeader(bytes);
  std::span<const uint8_t> body = bytes.subspan(kHeaderSize);
  std::vector<uint8_t> plain;
  if (header.compressed) {
    try {
      plain = InflateMsZip(body, limits.maxDecompressedBytes);
    } catch (const XFormatError& e) {
      // Offsets from InflateMsZip count from the body; adding kHeaderSize makes them count from
      // the start of the file.
      throw XFormatError(e.what(), e.offset() + kHeaderSize);
    }
    // From here on `body` views `plain`, which lives until the parse ends.
    body = plain;
  }
  XScene scene;
  try {
    XTokenizer tokens(body, header.binary, header.doubles, limits.maxTokens);
    XParseLimits parse;
    parse.maxCorners = limits.maxTriangleCorners;
    parse.maxDepth = limits.maxDepth;
    scene = ParseXFile(tokens, parse);
  } catch (const XFormatError& e) {
    // Parse faults become a plain runtime_error whose message already holds the position, so
    // LoadMesh does not add it again. A compressed file keeps its offset in the inflated data; a
    // plain file's offset is shifted by the header. Example: a bad token at body byte 40 of a "txt
    // " file reads "at byte 56".
    throw std::runtime_error(std::string(e.what()) +
                             Where(header.compressed ? e.offset() : e.offset() + kHeaderSize,
                                   header.compressed));
  }
  // BuildMesh runs outside the try, so its XFormatError, which has no offset, reaches LoadMesh
  // directly.
  return BuildMesh(scene);
}

}  // namespace

bool LoadMesh(std::span<const uint8_t> bytes, uint32_t vertexSize, MeshData* out, Error* error,
              const MeshLimits& limits) {
  assert(out != nullptr);
  // This is the code for every format fault; only the out-of-memory handler replaces it.
  Error failure{kE_MediaNotFound, {}};
  try {
    if (vertexSize != kMeshVertexSize) {
      throw std::runtime_error("unsupported vertex size " + std::to_string(vertexSize) +
                               " (only 32-byte position, normal, texture vertices)");
    }
    *out = Load(bytes, limits);
    return true;
  } catch (const XFormatError& e) {
    // This handler must come before the runtime_error one, since XFormatError derives from it. It
    // receives header faults, whose offsets count from the file start, and BuildMesh faults, which
    // have no offset.
    failure.message = std::string("X mesh: ") + e.what() + Where(e.offset(), false);
  } catch (const std::bad_alloc&) {
    // This includes the std::bad_alloc the inflater throws when zlib cannot start.
    failure = {kE_OUTOFMEMORY, "X mesh: out of memory"};
  } catch (const std::runtime_error& e) {
    failure.message = std::string("X mesh: ") + e.what();
  }
  // `out` is only assigned on success, so on failure it still holds what the caller put there.
  if (error) *error = std::move(failure);
  return false;
}

}  // namespace gw::mesh
