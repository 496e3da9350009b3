// Loads a resource table from outside bytes: the first byte picks the version (0 … 4, so
// that refused versions are tried too), the rest are the table's fields. A table that loads
// has every key looked up in every way on the recording device (pictures decoded, effects
// parsed and built, meshes loaded and uploaded), and is written and read back, which must
// give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"

namespace {

std::vector<uint8_t> Write(DS_DocResManager& store) {
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  store.Serialize(ar, store.CurrentVersion());
  return w.TakeBytes();
}

bool Read(DS_DocResManager& store, const uint8_t* data, size_t size, uint32_t version) {
  ResourceBuffer buffer(data, size);
  gw::StreamReaderArchive ar(buffer);
  try {
    store.Load(ar, version);
  } catch (const gw::HResultException&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t version = data[0] % 5;
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  if (!Read(store, data + 1, size - 1, version)) return 0;

  for (const ResourceKey& key : store.Keys()) {
    store.GetTextureSet(key);
    store.GetModuleTextureSet(key);
    store.GetLinkData(key);
    store.GetEffect(key);
    store.GetMesh(key, 32);
  }
  const std::vector<uint8_t> written = Write(store);
  DS_DocResManager again;
  if (!Read(again, written.data(), written.size(), store.CurrentVersion())) std::abort();
  if (Write(again) != written) std::abort();
  return 0;
}
