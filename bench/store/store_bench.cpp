// Resource store costs: loading a table shaped like a show's (one large picture, a
// 241-frame sequence of small PNGs, a few module pictures), and the per-frame lookup by key
// that every drawing object makes.
#include <benchmark/benchmark.h>

#include "doc/resource_buffer.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/encode.h"

namespace {

// Encodes a w × h RGBA picture whose bytes are (i × 7 + seed × 13) XOR (i >> 9), truncated to 8
// bits; different seeds give different files.
std::vector<uint8_t> Png(uint32_t w, uint32_t h, uint8_t seed) {
  gw::image::MipLevel level;
  level.width = w;
  level.height = h;
  level.pixels.resize(size_t{w} * h * 4);
  // For example, i = 0 with seed 1 gives 13.
  for (size_t i = 0; i < level.pixels.size(); ++i) level.pixels[i] = static_cast<uint8_t>((i * 7 + seed * 13) ^ (i >> 9));
  return gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

void WriteLink(gw::StreamWriter& w, const std::u16string& path, const std::vector<uint8_t>& payload) {
  ResourceLink link;
  link.path = path;
  link.payload = payload;
  w.WriteResourceLink(link);
}

// Writes a table with two keys: the picture path with one 1024 × 768 PNG, and common_res.dll 107
// with 241 small PNGs; then one duration list of 241 values of 0.02 for key 107, then two zero
// counts.
std::vector<uint8_t> ShowTable() {
  gw::StreamWriter w;
  w.WriteUInt32(2);
  w.WriteString(u"C:\\show\\picture.png");
  w.WriteInt64(1234567890);
  w.WriteUInt32(1);
  WriteLink(w, u"C:\\show\\picture.png", Png(1024, 768, 1));
  w.WriteString(u"common_res.dll");
  w.WriteInt64(107);
  w.WriteUInt32(241);
  for (int i = 0; i < 241; ++i) WriteLink(w, u"BUFFER", Png(64, 64, static_cast<uint8_t>(i)));
  w.WriteUInt32(1);
  w.WriteString(u"common_res.dll");
  w.WriteInt64(107);
  w.WriteUInt32(241);
  for (int i = 0; i < 241; ++i) w.WriteFloat(0.02f);
  w.WriteUInt32(0);
  w.WriteUInt32(0);
  return w.TakeBytes();
}

// Each iteration loads the whole table into a fresh store with a fresh recording device, then
// looks up the sequence key.
void BM_LoadShowTable(benchmark::State& state) {
  const std::vector<uint8_t> table = ShowTable();
  for (auto _ : state) {
    gw::gfx::RecordingDevice device;
    DS_DocResManager store(&device);
    ResourceBuffer buffer(table.data(), table.size());
    gw::StreamReaderArchive ar(buffer);
    // The value 3 is passed to Load.
    store.Load(ar, 3);
    benchmark::DoNotOptimize(store.GetTextureSet(ResourceKey{u"common_res.dll", 107}));
  }
  // Throughput is iterations × table size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_LoadShowTable)->Unit(benchmark::kMillisecond);

// Fills the store with 200 keys first; the path cycles through 26 letters, and the number i keeps
// each key distinct.
void BM_LookupByKey(benchmark::State& state) {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  for (int i = 0; i < 200; ++i) store.GetTextureSet(ResourceKey{u"C:\\pictures\\file" + std::u16string(1, u'a' + i % 26), i});
  const DS_ImageFileLink link(u"common_res.dll", 6);
  // The first lookup is made before the loop, so the timed calls ask for an entry already
  // requested.
  store.GetTextureSet(link);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetTextureSet(link));
}
BENCHMARK(BM_LookupByKey);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
