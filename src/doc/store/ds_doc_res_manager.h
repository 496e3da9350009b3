#pragma once
// The resource table of a show and the store it becomes: the bytes of every picture, image
// sequence, effect and mesh the show uses, keyed by ResourceKey, turned into device objects
// on demand and shared. Every device object (texture set, effect, mesh, paint surface)
// belongs to the store and is handed out as a counted reference (std::shared_ptr): many
// objects using one picture cost one texture. Objects made on a device belong to it; the
// store must be destroyed (or its references dropped) before its device.
//
// Stream (after the class name and version; version 3 is written):
//   1 embedded files:   uint32 count; per key: string name, int64 number, uint32 n, n links
//   2 frame times:      uint32 count; per key: string, int64, uint32 n, n float32
//   3 embedded effects: (version >= 2) as section 1
//   4 embedded images:  (version >= 3) uint32 count; per image: GUID string, string name,
//                       bool8 flag, blob
//
// Failures never stop a show: a picture, effect or mesh that cannot be made leaves an empty
// reference in its table and the caller draws nothing with it.
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/ds_iof_item.h"
#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"
#include "doc/store/ds_image_file_link.h"
#include "doc/store/mesh_record.h"
#include "doc/store/resource_key.h"
#include "doc/store/texture_info.h"
#include "doc/store/texture_set.h"

namespace gw {
class DeviceObject;
namespace store {
class PictureDecodePool;
}
class PaintSurface;
namespace gfx {
class Device;
}
namespace effect {
class Effect;
}
namespace res {
class ResourceModules;
}
}  // namespace gw

class DS_DocResManager final : public DS_IOF_Item {
 public:
  using TextureSetRef = std::shared_ptr<TextureSet>;
  using LinkRef = std::shared_ptr<const ResourceLink>;

  // `device` makes the device objects (null: a store for the tools, which reads and writes
  // tables but makes nothing). `modules` serves module keys and the executable's resources
  // (null: the built-in ones). Both must outlive the store.
  explicit DS_DocResManager(gw::gfx::Device* device = nullptr, const gw::res::ResourceModules* modules = nullptr);
  ~DS_DocResManager() override;
  DS_DocResManager(const DS_DocResManager&) = delete;
  DS_DocResManager& operator=(const DS_DocResManager&) = delete;

  GW_DOC_CLASS_NAME(DS_DocResManager)
  uint32_t CurrentVersion() const override { return 3; }
  // Reading replaces every table (textures are made when first asked for); versions above 3 are refused
  // with the media error (their layout is unknown).
  void Serialize(gw::Archive& ar, uint32_t version) override;
  // Reads the table's sections (the class name and version already read).
  void Load(gw::Archive& ar, uint32_t version) { Serialize(ar, version); }

  gw::gfx::Device* Device() const { return device_; }

  // ---- Lookups (each also takes a file link, which carries a key) ----

  // The textures of a key: those of its stored links (made on the first request), else for a module key (".dll" or empty
  // name) the module's picture, else (a file that was not embedded) the empty set — the
  // disk is not touched. Never null.
  TextureSetRef GetTextureSet(const ResourceKey& key);
  std::vector<TextureSetRef> GetTextureSets(std::span<const DS_FileLink3* const> links);
  // The textures of a module image sequence, read from the module's "DDS" resource (an
  // uint32 n, n float32 frame durations, uint32 m, m resource links) when the set is empty;
  // a plain picture there gives a one-frame set. Never null.
  TextureSetRef GetModuleTextureSet(const ResourceKey& key);
  std::vector<TextureSetRef> GetModuleTextureSets(std::span<const DS_FileLink3* const> links);
  // The first stored link of a key with its payload (sound bytes); module keys fetch it
  // from the module. Null when there is none.
  LinkRef GetLinkData(const ResourceKey& key);
  // The effect made from the key's bytes (embedded, else the module's effect of that
  // number). The same effect object for the same key. Null when there is none.
  std::shared_ptr<gw::effect::Effect> GetEffect(const ResourceKey& key);
  // The mesh built from the key's first link (X-file bytes); `vertexSize` is 32.
  std::shared_ptr<const MeshRecord> GetMesh(const ResourceKey& key, uint32_t vertexSize = 32);
  // The paint surface of a GUID, seeded from the GUID's image (none: a blank surface).
  // Null without a device or when the targets cannot be made.
  std::shared_ptr<gw::PaintSurface> GetPaintSurface(const gw::Guid& guid);
  // The texture of a GUID image, made on first request (no texture when there is none).
  TextureInfo GetImageTexture(const gw::Guid& guid);
  // Whether the table holds a GUID image, and adding one (a picture file, written with the
  // table); an image already held under the GUID is replaced.
  bool HasEmbeddedImage(const gw::Guid& guid) const { return embeddedImages_.count(guid) != 0; }
  void AddEmbeddedImage(const gw::Guid& guid, ds_string name, bool flag, gw::DataBlob picture);
  // The executable's picture 2 with a full mip chain, made once and cached.
  TextureInfo GetSecondPictureTexture();

  TextureSetRef GetTextureSet(const DS_FileLink3& link) { return GetTextureSet(link.Key()); }
  TextureSetRef GetModuleTextureSet(const DS_FileLink3& link) { return GetModuleTextureSet(link.Key()); }
  LinkRef GetLinkData(const DS_FileLink3& link) { return GetLinkData(link.Key()); }
  std::shared_ptr<gw::effect::Effect> GetEffect(const DS_FileLink3& link) { return GetEffect(link.Key()); }
  std::shared_ptr<const MeshRecord> GetMesh(const DS_FileLink3& link, uint32_t vertexSize = 32) {
    return GetMesh(link.Key(), vertexSize);
  }

  // ---- Image links made from picture data (older objects carried pictures themselves) ----

  // Key from the first link; when the key has no textures yet, one texture per link (and
  // the links stored under the key, to be written with the table); then the durations.
  DS_ImageFileLink ImageLinkFromLinks(std::span<const ResourceLink> links, std::span<const float> durations);
  DS_ImageFileLink ImageLinkFromLink(const ResourceLink& link);
  // Key from the path and its time; a duration > 0 becomes the set's only duration.
  DS_ImageFileLink ImageLinkFromPath(const ds_string& path, float frameDuration);

  // ---- Device objects shared under a GUID ----
  void AddDeviceObject(const gw::Guid& guid, std::shared_ptr<gw::DeviceObject> object);
  std::shared_ptr<gw::DeviceObject> FindDeviceObject(const gw::Guid& guid) const;

  // ---- Pictures decoded ahead of use ----
  // Hands the embedded pictures of the `wanted` keys (their stored links with bytes, key by key
  // in the order given; keys named twice and keys without pictures are passed over) to a pool of
  // `threads` decoding threads (0: one a core, see picture_decoding.h). Other pictures, GUID
  // images among them, are decoded on first use as without decoding ahead. Each picture's share
  // of the budget is taken here, in that order, from its header alone — a picture that does
  // not fit, or whose header is bad, is refused at once with the error a decode would give —
  // so what is made does not depend on the threads. Lookups then use these pictures; one not
  // decoded yet when asked for is decoded at once (or waited for). Nothing without a device.
  void StartPictureDecoding(std::span<const ResourceKey> wanted, unsigned threads = 0);
  // Makes textures of the pictures decoded so far (their pixels are then let go), for about
  // `maxMilliseconds` at most (at least one picture). Returns how many were made.
  size_t UploadDecodedPictures(int maxMilliseconds = 4);
  // Decoding threads at work (0 when no pictures are decoded ahead).
  unsigned PictureDecodeThreads() const;
  // Stops the decoding ahead: what is not decoded yet fails with "decoding was stopped".
  void StopPictureDecoding();
  struct PictureOutcome {
    TextureInfo info;  // made when `done`, textureless on failure
    gw::Error error;   // why there is no texture
    bool done = false;
  };
  // The pictures given to StartPictureDecoding, in its order (tests, tools).
  const std::vector<PictureOutcome>& PictureOutcomes() const { return pictureOutcomes_; }

  // ---- Device loss ----
  // Effects hear of the loss, paint surfaces drop their targets, device objects are told.
  void OnLostDevice();
  // After a reset: effects are told, paint surfaces are re-created at their size and
  // re-seeded from their GUID images, device objects are told.
  void OnDeviceReset();

  // ---- Inspection (tests, tools) ----
  const std::vector<LinkRef>* Links(const ResourceKey& key) const;
  // Every key that has stored links, in key order.
  std::vector<ResourceKey> Keys() const;
  const std::vector<float>* FrameTimes(const ResourceKey& key) const;
  size_t EmbeddedImageCount() const { return embeddedImages_.size(); }
  // The picture file of a GUID image; null when there is none.
  const gw::DataBlob* EmbeddedImagePicture(const gw::Guid& guid) const {
    auto it = embeddedImages_.find(guid);
    return it == embeddedImages_.end() ? nullptr : &it->second.picture;
  }
  size_t EffectKeyCount() const { return embeddedEffects_.size(); }
  size_t FileKeyCount() const { return savedFiles_.size(); }
  // What the show's pictures may still take (texture_loading.h), and setting it (tests and
  // tools; a load starts again from kShowPictureBudgetBytes).
  uint64_t PictureBudgetLeft() const { return pictureBudget_; }
  void SetPictureBudget(uint64_t bytes) { pictureBudget_ = bytes; }

 private:
  struct EmbeddedImage {
    ds_string name;
    bool flag = false;
    gw::DataBlob picture;  // the picture file, kept to be written again
  };
  struct CacheKey {
    ds_string name;  // module name or path
    int64_t id = 0;  // resource id for modules; 0 for paths
    friend auto operator<=>(const CacheKey&, const CacheKey&) = default;
  };

  void Clear();
  // Turns one stored link into a texture (payload, external file or module resource).
  TextureInfo CreateTexture(const ResourceLink& link);
  // Fills `set` with one texture per link, in order.
  void FillSet(TextureSet& set, const std::vector<LinkRef>& links);
  TextureSetRef& SetFor(const ResourceKey& key);
  std::span<const uint8_t> ModuleBytes(const ds_string& module, bool searchExecutable, int64_t id, bool effect) const;
  LinkRef ModuleLink(const ResourceKey& key, bool effect) const;

  gw::gfx::Device* device_;
  const gw::res::ResourceModules* modules_;

  // Loaded from the stream (or added from picture data) and kept to be written again; the
  // links are shared with `links_`, not copied. Lookups never change these tables.
  std::map<ResourceKey, std::vector<LinkRef>> savedFiles_;
  std::map<ResourceKey, std::vector<float>> frameTimes_;
  std::map<ResourceKey, std::vector<LinkRef>> embeddedEffects_;
  std::map<gw::Guid, EmbeddedImage> embeddedImages_;

  std::map<ResourceKey, TextureSetRef> textureSets_;
  // Keys read from the stream whose textures are not made yet (SetFor makes them).
  std::set<ResourceKey> unfilled_;
  // What is left of kShowPictureBudgetBytes for the show's pictures (texture_loading.h).
  uint64_t pictureBudget_;
  // The pictures decoded ahead (StartPictureDecoding): by link, the index into
  // `pictureOutcomes_`; `pictureSlots_` gives each its job in the pool (-1: refused at once).
  std::map<const ResourceLink*, size_t> linkPictures_;
  std::vector<PictureOutcome> pictureOutcomes_;
  std::vector<int64_t> pictureSlots_;
  std::unique_ptr<gw::store::PictureDecodePool> picturePool_;
  size_t uploadCursor_ = 0;  // every picture before it is made (or refused)
  // The outcome of picture `i`, its texture made now when it is not yet.
  TextureInfo TakePicture(size_t i);
  std::map<ResourceKey, std::shared_ptr<const MeshRecord>> meshes_;
  std::map<gw::Guid, std::shared_ptr<gw::PaintSurface>> paintSurfaces_;
  std::map<ResourceKey, std::shared_ptr<gw::effect::Effect>> effects_;
  std::map<gw::Guid, std::shared_ptr<gw::DeviceObject>> deviceObjects_;
  std::map<ResourceKey, std::vector<LinkRef>> links_;
  std::map<gw::Guid, TextureInfo> imageTextures_;

  // Textures made from module resources (by module and id) and external files (by path).
  std::map<CacheKey, TextureInfo> textureCache_;
  bool secondPictureMade_ = false;
  TextureInfo secondPicture_;
};
