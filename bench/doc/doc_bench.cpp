// Object stream speed on show-sized streams next to a plain copy of the same bytes. Two
// streams: /0 is a slide with a few hundred objects of many small fields, strings, nested
// objects and small blobs (a document without its pictures); /1 adds the embedded files a
// show carries (a 16 KiB payload every tenth object), where copying payloads dominates.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "testing/doc_test_classes.h"

namespace {

// Builds the slide that MakeStream serializes: a background light holding a picture path, then
// `objects` objects, each starting from MakeFullObject(1) and then given blob, payload, weight and
// key lengths set here. Fill bytes are static_cast<uint8_t>(i), so they wrap once i passes 255.
std::unique_ptr<doctest::TestSlide> MakeShowSlide(int objects, bool payloads) {
  auto slide = std::make_unique<doctest::TestSlide>();
  auto light = std::make_unique<doctest::TestLight>();
  light->picture = u"C:\\Users\\author\\Pictures\\waterfall in autumn.jpg";
  slide->background = std::move(light);
  for (int i = 0; i < objects; ++i) {
    auto o = doctest::MakeFullObject(1);
    // Blob length cycles with i % 8 from 16 to 65 bytes; for example, i = 3 gives 16 + 21 = 37
    // bytes, each of value 3.
    o->blob.bytes.assign(16 + 7 * (i % 8), static_cast<uint8_t>(i));
    // Only when payloads are asked for and i is a multiple of 10 does the link get 16384 bytes;
    // otherwise it is empty. With the 400 objects MakeStream uses, that is 40 payloads, or 655360
    // bytes.
    o->link.payload.assign(payloads && i % 10 == 0 ? 16384 : 0, static_cast<uint8_t>(i));
    o->weights.assign(16, 0.5f);
    o->timeline.keys.assign(8, 0.25f);
    slide->objects.push_back(std::move(o));
  }
  return slide;
}

// Registers the test classes and writes the 400-object slide through a stream writer archive, then
// returns the bytes taken from the writer.
std::vector<uint8_t> MakeStream(bool payloads) {
  doctest::RegisterTestClasses();
  auto slide = MakeShowSlide(400, payloads);
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  gw::WriteObject(ar, nullptr, slide.get());
  return w.TakeBytes();
}

// Both function-local statics are constructed on the first call, whatever the argument, so the
// first benchmark to run pays for both streams outside its timed loop. Any nonzero argument
// selects the stream with payloads.
const std::vector<uint8_t>& ShowStream(int64_t withPayloads) {
  static const std::vector<uint8_t> fields = MakeStream(false);
  static const std::vector<uint8_t> payloads = MakeStream(true);
  return withPayloads != 0 ? payloads : fields;
}

// Each iteration builds a new buffer and reader over the same bytes and reads a whole slide. The
// slide is destroyed at the end of the iteration, so freeing it is also timed.
void BM_ReadStream(benchmark::State& state) {
  const auto& bytes = ShowStream(state.range(0));
  for (auto _ : state) {
    ResourceBuffer buffer(bytes.data(), bytes.size());
    gw::StreamReaderArchive ar(buffer);
    std::unique_ptr<DS_SlideContainer> slide(ar.ReadSlide());
    benchmark::DoNotOptimize(slide.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadStream)->Arg(0)->Arg(1);

// The slide is read once outside the loop. Each iteration writes it into a fresh writer, so the
// writer's buffer growth is timed. Bytes processed counts the input stream size.
void BM_WriteStream(benchmark::State& state) {
  const auto& bytes = ShowStream(state.range(0));
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive in(buffer);
  std::unique_ptr<DS_SlideContainer> slide(in.ReadSlide());
  for (auto _ : state) {
    gw::StreamWriter w;
    gw::StreamWriterArchive ar(w);
    gw::WriteObject(ar, nullptr, slide.get());
    benchmark::DoNotOptimize(w.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteStream)->Arg(0)->Arg(1);

// The copy target is allocated once outside the loop. ClobberMemory keeps the compiler from
// dropping the copy as a dead store.
void BM_MemcpySameBytes(benchmark::State& state) {
  const auto& bytes = ShowStream(state.range(0));
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Arg(0)->Arg(1);

// The binary stream is turned into JSON text once, before the loop. Each iteration parses that
// text back into a slide. Throughput is counted in JSON bytes, so it is not per binary byte;
// json_bytes reports the text size.
void BM_ReadJson(benchmark::State& state) {
  const auto& bytes = ShowStream(state.range(0));
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive in(buffer);
  std::unique_ptr<DS_SlideContainer> slide(in.ReadSlide());
  gw::JsonWriterArchive out;
  gw::WriteObject(out, nullptr, slide.get());
  const std::string text = out.Text(-1);
  for (auto _ : state) {
    gw::JsonReaderArchive ar(text);
    std::unique_ptr<DS_SlideContainer> back(gw::ReadSlide(ar));
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadJson)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
