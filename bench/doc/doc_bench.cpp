// Object stream speed on a realistic show-sized stream: a slide with a few hundred objects,
// each with many small fields, strings, a fixed nested object, and a small blob and link
// payload, next to a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "doc_test_classes.h"

namespace {

std::unique_ptr<doctest::TestSlide> MakeShowSlide(int objects) {
  auto slide = std::make_unique<doctest::TestSlide>();
  auto light = std::make_unique<doctest::TestLight>();
  light->picture = u"C:\\Users\\author\\Pictures\\waterfall in autumn.jpg";
  slide->background = std::move(light);
  for (int i = 0; i < objects; ++i) {
    auto o = doctest::MakeFullObject(1);
    o->blob.bytes.assign(256 + 37 * (i % 8), static_cast<uint8_t>(i));
    o->link.payload.assign(i % 10 == 0 ? 16384 : 64, static_cast<uint8_t>(i));
    o->weights.assign(16, 0.5f);
    o->timeline.keys.assign(8, 0.25f);
    slide->objects.push_back(std::move(o));
  }
  return slide;
}

const std::vector<uint8_t>& ShowStream() {
  static const std::vector<uint8_t> bytes = [] {
    doctest::RegisterTestClasses();
    auto slide = MakeShowSlide(400);
    gw::StreamWriter w;
    gw::StreamWriterArchive ar(w);
    gw::WriteObject(ar, nullptr, slide.get());
    return w.TakeBytes();
  }();
  return bytes;
}

void BM_ReadStream(benchmark::State& state) {
  const auto& bytes = ShowStream();
  for (auto _ : state) {
    ResourceBuffer buffer(bytes.data(), bytes.size());
    gw::StreamReaderArchive ar(buffer);
    std::unique_ptr<DS_SlideContainer> slide(ar.ReadSlide());
    benchmark::DoNotOptimize(slide.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadStream);

void BM_WriteStream(benchmark::State& state) {
  const auto& bytes = ShowStream();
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
BENCHMARK(BM_WriteStream);

void BM_MemcpySameBytes(benchmark::State& state) {
  const auto& bytes = ShowStream();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes);

void BM_ReadJson(benchmark::State& state) {
  const auto& bytes = ShowStream();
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
BENCHMARK(BM_ReadJson);

}  // namespace

BENCHMARK_MAIN();
