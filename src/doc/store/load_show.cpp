/*
 * Reads a show's bytes into the root object and a fresh store, then starts decoding the pictures
 * named during the read and makes the store current. The executable's own show goes the same way
 * once its bytes are found.
 */
#include "doc/store/load_show.h"

#include "doc/read_project.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/referenced_keys.h"
#include "resources/executable_resources.h"

namespace gw {

Error LoadShow(std::span<const uint8_t> bytes, DS_IOF_Item& root, gfx::Device* device,
               std::unique_ptr<DS_DocResManager>* store, const res::ResourceModules* modules) {
  auto fresh = std::make_unique<DS_DocResManager>(device, modules);
  // Must exist before ReadProject: every file link read on this thread during the read notes its
  // key here.
  ReferencedKeys referenced;
  Error error = ReadProject(bytes.data(), bytes.size(), root, *fresh);
  if (error.code != kS_OK) return error;
  // The pictures the show's objects name are decoded from here on, on the decoding threads.
  fresh->StartPictureDecoding(referenced.keys());
  *store = std::move(fresh);
  SetCurrentResourceStore(store->get());
  return error;
}

Error LoadExecutableShow(DS_IOF_Item& root, gfx::Device* device, std::unique_ptr<DS_DocResManager>* store) {
  std::span<const uint8_t> bytes;
  Error error = res::LoadShowResource(&bytes);
  if (error.code != kS_OK) return error;
  return LoadShow(bytes, root, device, store);
}

}  // namespace gw
