// Input layout: byte 0 picks the mode, the rest is its data.
//   mode 0: byte 1 = n, the next n bytes are a script of typed reads (repeated), the rest
//           is the stream they read from;
//   mode 1: the rest is a stream holding a slide read through the slide registry; what
//           reads is written back and must read and write again to the same bytes, and
//           its JSON form must read back to the same JSON;
//   mode 2: the rest is JSON text read as a slide, with the same round-trip checks;
//   mode 3: the rest is a whole project (header, root slide, resource table) read at the
//           load boundary, which must answer with a result, never a throw.
// Every failure must be the media error with a byte offset (stream) or a JSON path.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "doc/guid.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/read_project.h"
#include "doc/resource_link.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_types.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "testing/doc_test_classes.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void CheckError(const gw::HResultException& e, const char* mustContain) {
  Check(e.code() == gw::kE_MediaNotFound, "error code is the media error");
  Check(std::string(e.what()).find(mustContain) != std::string::npos, "message names the place");
}

void TypedReads(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const size_t scriptSize = std::min<size_t>(data[0], size - 1);
  const uint8_t* script = data + 1;
  const uint8_t* stream = script + scriptSize;
  const size_t streamSize = size - 1 - scriptSize;
  if (scriptSize == 0) return;

  ResourceBuffer buffer(stream, streamSize);
  gw::StreamReaderArchive ar(buffer);
  try {
    // Each step consumes at least one byte or fails, so this ends.
    for (size_t step = 0; buffer.Remaining() > 0; ++step) {
      const size_t before = buffer.Position();
      switch (script[step % scriptSize] % 20) {
        case 0: { uint8_t v; ar.UInt8("v", v); break; }
        case 1: { bool v; ar.Bool8("v", v); break; }
        case 2: { int16_t v; ar.Int16("v", v); break; }
        case 3: { int32_t v; ar.Int32("v", v); break; }
        case 4: { uint32_t v; ar.UInt32("v", v); break; }
        case 5: { bool v; ar.Bool32("v", v); break; }
        case 6: { float v; ar.Float("v", v); break; }
        case 7: { int64_t v; ar.Int64("v", v); break; }
        case 8: { gw::IntPair v; ar.Int32Pair("v", v); break; }
        case 9: { ds_string v; ar.String("v", v); break; }
        case 10: { gw::Guid v; ar.GuidString("v", v); break; }
        case 11: { gw::DataBlob v; ar.Blob("v", v); break; }
        case 12: { ResourceLink v; ar.Link("v", v); break; }
        case 13: { std::vector<uint8_t> v; ar.Bytes("v", v); break; }
        case 14: {
          std::vector<ds_string> v;
          gw::ListOf(ar, "v", v, 4, [](gw::Archive& a, ds_string& s) { a.String(nullptr, s); });
          break;
        }
        case 15: { std::unique_ptr<DS_2D_Light> p(ar.ReadBackground()); break; }
        case 16: { std::unique_ptr<DS_SlideContainer> p(ar.ReadSlide()); break; }
        case 17: { std::unique_ptr<DS_ABObj_Constructor> p(ar.ReadObject()); break; }
        case 18: { ar.ReadHeader(); break; }
        default: {
          uint32_t count = 0;
          ar.BeginList("v", count, 1 + script[step % scriptSize] % 16);
          ar.EndList();
          break;
        }
      }
      Check(buffer.Position() > before, "every read consumes bytes");
    }
  } catch (const gw::HResultException& e) {
    CheckError(e, "byte offset");
  }
}

std::vector<uint8_t> ToStream(DS_IOF_Item& item) {
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  gw::WriteObject(ar, nullptr, &item);
  return w.TakeBytes();
}

std::string ToJson(DS_IOF_Item& item) {
  gw::JsonWriterArchive ar;
  gw::WriteObject(ar, nullptr, &item);
  return ar.Text(-1);
}

std::unique_ptr<DS_SlideContainer> SlideFromStream(const std::vector<uint8_t>& bytes) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  return std::unique_ptr<DS_SlideContainer>(ar.ReadSlide());
}

std::unique_ptr<DS_SlideContainer> SlideFromJson(const std::string& text) {
  gw::JsonReaderArchive ar(text);
  return std::unique_ptr<DS_SlideContainer>(gw::ReadSlide(ar));
}

// A slide that read: writing, reading and writing again is stable, and so is its JSON.
void RoundTrips(DS_SlideContainer& slide) {
  const std::vector<uint8_t> first = ToStream(slide);
  auto again = SlideFromStream(first);
  Check(again != nullptr, "a written slide reads back");
  Check(ToStream(*again) == first, "stream round trip is byte-identical");

  const std::string json = ToJson(*again);
  auto fromJson = SlideFromJson(json);
  Check(fromJson != nullptr, "written JSON reads back");
  Check(ToJson(*fromJson) == json, "JSON round trip is stable");
  Check(ToStream(*SlideFromStream(ToStream(*fromJson))) == ToStream(*fromJson),
        "stream of the JSON-read slide is stable");
}

void SlideStream(const uint8_t* data, size_t size) {
  std::unique_ptr<DS_SlideContainer> slide;
  try {
    slide = SlideFromStream(std::vector<uint8_t>(data, data + size));
  } catch (const gw::HResultException& e) {
    CheckError(e, "byte offset");
    return;
  }
  if (slide) RoundTrips(*slide);
}

void SlideJson(const uint8_t* data, size_t size) {
  std::unique_ptr<DS_SlideContainer> slide;
  try {
    slide = SlideFromJson(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const gw::HResultException& e) {
    CheckError(e, "JSON: ");
    return;
  }
  if (slide) RoundTrips(*slide);
}

void Project(const uint8_t* data, size_t size) {
  doctest::TestSlide root;
  doctest::TestLight resources;
  const gw::Error error = gw::ReadProject(data, size, root, resources);
  if (error.code != gw::kS_OK) {
    Check(error.code == gw::kE_MediaNotFound, "project errors are the media error");
    Check(error.message.find("byte offset") != std::string::npos || size == 0,
          "project errors name the byte offset");
    return;
  }
  const std::vector<uint8_t> first = gw::WriteProject(root, resources);
  doctest::TestSlide root2;
  doctest::TestLight resources2;
  Check(gw::ReadProject(first.data(), first.size(), root2, resources2).code == gw::kS_OK,
        "a written project reads back");
  Check(gw::WriteProject(root2, resources2) == first, "project round trip is byte-identical");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  doctest::RegisterTestClasses();
  if (size < 1) return 0;
  switch (data[0] % 4) {
    case 0: TypedReads(data + 1, size - 1); break;
    case 1: SlideStream(data + 1, size - 1); break;
    case 2: SlideJson(data + 1, size - 1); break;
    default: Project(data + 1, size - 1); break;
  }
  return 0;
}
