/*
 * Caches textures and meshes opened from resource links, one cache per resource store. The cache
 * is a device object kept in the store under a fixed GUID and created on first use. LinkTexture
 * and LinkMesh look up a link by its full value. On a miss they load from the link's module
 * resource first and from its embedded bytes second. Whatever they get, including nothing, is
 * stored, so each distinct link is loaded at most once per cache.
 */
#include "meshes/link_resource_cache.h"

#include <map>
#include <tuple>

#include "doc/store/device_object.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/mesh_upload.h"
#include "doc/store/texture_loading.h"

namespace gw {
namespace {

// The identity of a link by value (its bytes included).
struct LinkKey {
  int32_t resourceId;
  ds_string moduleName;
  ds_string path;
  std::vector<uint8_t> payload;
  // Members compare in order, with the payload bytes last, so links that differ only in embedded
  // bytes get separate entries.
  friend bool operator<(const LinkKey& a, const LinkKey& b) {
    return std::tie(a.resourceId, a.moduleName, a.path, a.payload) <
           std::tie(b.resourceId, b.moduleName, b.path, b.payload);
  }
};

LinkKey KeyOf(const ResourceLink& link) { return {link.resourceId, link.moduleName, link.path, link.payload}; }

// Kept in the store among its device objects: it lives and dies with the store's device.
// Textures and buffers are managed resources that survive a reset.
class LinkResourceCache final : public DeviceObject {
 public:
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  std::map<LinkKey, gfx::TexturePtr> textures;
  std::map<LinkKey, std::shared_ptr<const MeshRecord>> meshes;
};

// {7A1C5E20-3D4B-4E8A-9C61-2F0B8D4E6A13}
constexpr Guid kCacheGuid{0x7A1C5E20u, 0x3D4B, 0x4E8A, {0x9C, 0x61, 0x2F, 0x0B, 0x8D, 0x4E, 0x6A, 0x13}};

LinkResourceCache* CacheOf(DS_DocResManager& store) {
  std::shared_ptr<DeviceObject> found = store.FindDeviceObject(kCacheGuid);
  if (!found) {
    found = std::make_shared<LinkResourceCache>();
    store.AddDeviceObject(kCacheGuid, found);
  }
  // If the object under this GUID is of another type, the cast yields null and both lookups return
  // null.
  return dynamic_cast<LinkResourceCache*>(found.get());
}

ResourceKey ModuleKey(const ResourceLink& link) { return {link.moduleName, link.resourceId}; }

}  // namespace

gfx::TexturePtr LinkTexture(DS_DocResManager* store, const ResourceLink& link) {
  // With no store or no device, nothing is loaded or cached.
  if (store == nullptr || store->Device() == nullptr) return nullptr;
  LinkResourceCache* cache = CacheOf(*store);
  if (cache == nullptr) return nullptr;
  LinkKey key = KeyOf(link);
  if (auto it = cache->textures.find(key); it != cache->textures.end()) return it->second;
  gfx::TexturePtr texture;
  if (!link.moduleName.empty()) texture = store->GetTextureSet(ModuleKey(link))->Frame(0);
  // The embedded bytes are tried only when the module resource gave no texture.
  if (!texture && !link.payload.empty()) {
    texture = store::CreateTextureFromBytes(*store->Device(), link.payload, false, nullptr).texture;
  }
  // A null result is cached too, so a link that failed is not loaded again.
  cache->textures.emplace(std::move(key), texture);
  return texture;
}

std::shared_ptr<const MeshRecord> LinkMesh(DS_DocResManager* store, const ResourceLink& link) {
  if (store == nullptr || store->Device() == nullptr) return nullptr;
  LinkResourceCache* cache = CacheOf(*store);
  if (cache == nullptr) return nullptr;
  LinkKey key = KeyOf(link);
  if (auto it = cache->meshes.find(key); it != cache->meshes.end()) return it->second;
  std::shared_ptr<const MeshRecord> mesh;
  if (!link.moduleName.empty()) mesh = store->GetMesh(ModuleKey(link), 32);
  // As with textures, the embedded bytes are a fallback, and a null mesh is cached.
  if (!mesh && !link.payload.empty()) mesh = store::CreateMeshRecord(*store->Device(), link.payload, 32, nullptr);
  cache->meshes.emplace(std::move(key), mesh);
  return mesh;
}

}  // namespace gw
