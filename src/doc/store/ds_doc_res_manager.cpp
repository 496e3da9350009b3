/*
 * Keeps a show's resources by ResourceKey and makes device objects from them on demand. Serialize
 * converts the keyed maps to and from flat lists and, when reading, replaces the content only
 * after every list has been read. links_ then holds shared ResourceLinks per key, which
 * savedFiles_ and embeddedEffects_ share. Texture sets are filled lazily through SetFor, and
 * pictures can be decoded ahead on pool threads by StartPictureDecoding, then turned into textures
 * by UploadDecodedPictures or when CreateTexture meets a link decoded ahead, matched by its
 * address. Effects, meshes, paint surfaces and image and module textures are cached, and the
 * device-loss calls pass to the objects held.
 */
#include "doc/store/ds_doc_res_manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>

#include "base/error.h"
#include "doc/archive.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_types.h"
#include "doc/store/current_store.h"
#include "doc/store/device_object.h"
#include "doc/store/paint_surface.h"
#include "doc/store/picture_decoding.h"
#include "doc/store/safe_file.h"
#include "doc/store/texture_loading.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_loader.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture_from_image.h"
#include "platform/image/decode.h"
#include "doc/store/mesh_upload.h"
#include "resources/executable_resources.h"
#include "resources/resource_modules.h"

namespace {

using gw::Archive;

// Fewest stream bytes of each element (a string takes at least 4: FF FE FF and a length).
constexpr size_t kMinKeyedList = 4 + 8 + 4;
constexpr size_t kMinLink = 4 + 4 + 4 + 4;
constexpr size_t kMinImage = 4 + 4 + 1 + 4 + 4;

// The stream form of one key's entry. Reading fills vectors of these first, so a throw part way
// through leaves the maps untouched.
struct KeyedLinks {
  ResourceKey key;
  std::vector<ResourceLink> links;
};
struct KeyedTimes {
  ResourceKey key;
  std::vector<float> times;
};
// One embedded image as stored under its GUID; blob carries the picture's bytes.
struct ImageEntry {
  gw::Guid guid;
  ds_string name;
  bool flag = false;
  gw::DataBlob blob;
};

// The same call reads or writes, as the archive's direction decides, and it serves both the
// embedded files and the embedded effects.
void ArchiveKeyedLinks(Archive& ar, const char* field, std::vector<KeyedLinks>& entries) {
  gw::ListOf(ar, field, entries, kMinKeyedList, [](Archive& a, KeyedLinks& e) {
    a.BeginRecord("entry");
    e.key.Serialize(a);
    gw::ListOf(a, "links", e.links, kMinLink, [](Archive& b, ResourceLink& link) { b.Link("link", link); });
    a.EndRecord();
  });
}

// Keeps each key's links in order and writes an absent link as an empty ResourceLink, so each
// frame keeps its position in the list through a save.
std::vector<KeyedLinks> Gather(const std::map<ResourceKey, std::vector<DS_DocResManager::LinkRef>>& table) {
  std::vector<KeyedLinks> out;
  for (const auto& [key, links] : table) {
    KeyedLinks& e = out.emplace_back();
    e.key = key;
    for (const auto& link : links) e.links.push_back(link ? *link : ResourceLink{});
  }
  return out;
}

// Moves each link into a shared const object. The input is left holding moved-from links and is
// not used afterwards.
std::vector<DS_DocResManager::LinkRef> Share(std::vector<ResourceLink>&& links) {
  std::vector<DS_DocResManager::LinkRef> out;
  out.reserve(links.size());
  for (ResourceLink& link : links) out.push_back(std::make_shared<const ResourceLink>(std::move(link)));
  return out;
}

// Called for each frame that makes a texture, so the set ends up with the size of the last such
// frame.
void SetSize(TextureSet& set, const TextureInfo& info) {
  set.width = info.width;
  set.height = info.height;
  set.aspect = info.aspect;
}

}  // namespace

// A null module set means the built-in modules. The picture budget starts at the show's full
// allowance.
DS_DocResManager::DS_DocResManager(gw::gfx::Device* device, const gw::res::ResourceModules* modules)
    : device_(device),
      modules_(modules != nullptr ? modules : &gw::res::BuiltinResourceModules()),
      pictureBudget_(gw::store::kShowPictureBudgetBytes) {}

// After the pool stops, device-dependent objects are released. The global pointer is cleared so
// CurrentResourceStore cannot return this store once it is gone.
DS_DocResManager::~DS_DocResManager() {
  // The decoding threads read the links' bytes: they stop first.
  picturePool_.reset();
  OnLostDevice();
  if (CurrentResourceStore() == this) SetCurrentResourceStore(nullptr);
}

// The pool is reset first because its threads read link payloads that the cleared maps own. The
// budget returns to its full value, so a reloaded show gets a fresh allowance.
void DS_DocResManager::Clear() {
  picturePool_.reset();
  linkPictures_.clear();
  pictureOutcomes_.clear();
  pictureSlots_.clear();
  savedFiles_.clear();
  frameTimes_.clear();
  embeddedEffects_.clear();
  embeddedImages_.clear();
  textureSets_.clear();
  unfilled_.clear();
  pictureBudget_ = gw::store::kShowPictureBudgetBytes;
  meshes_.clear();
  paintSurfaces_.clear();
  effects_.clear();
  deviceObjects_.clear();
  links_.clear();
  imageTextures_.clear();
}

void DS_DocResManager::Serialize(Archive& ar, uint32_t version) {
  // Accepts versions 1 to CurrentVersion; version 0 and newer versions throw before anything is
  // read or changed.
  if (version == 0 || version > CurrentVersion()) {
    throw gw::HResultException(gw::kE_MediaNotFound, "DS_DocResManager: version " + std::to_string(version) +
                                                         " is not one of 1 to 3");
  }
  std::vector<KeyedLinks> files, effects;
  std::vector<KeyedTimes> times;
  std::vector<ImageEntry> images;
  // When writing, the maps are flattened into the same vectors that reading would fill, so one
  // sequence of ListOf calls serves both directions.
  if (ar.IsWriting()) {
    files = Gather(savedFiles_);
    effects = Gather(embeddedEffects_);
    for (const auto& [key, t] : frameTimes_) times.push_back({key, t});
    for (const auto& [guid, image] : embeddedImages_) images.push_back({guid, image.name, image.flag, image.picture});
  }

  ArchiveKeyedLinks(ar, "embeddedFiles", files);
  gw::ListOf(ar, "frameTimes", times, kMinKeyedList, [](Archive& a, KeyedTimes& e) {
    a.BeginRecord("entry");
    e.key.Serialize(a);
    gw::ListOf(a, "times", e.times, 4, [](Archive& b, float& t) { b.Float("time", t); });
    a.EndRecord();
  });
  // Version 1 streams carry files and frame times only. Version 2 adds embedded effects and
  // version 3 embedded images, so older streams leave those lists empty.
  if (version >= 2) ArchiveKeyedLinks(ar, "embeddedEffects", effects);
  if (version >= 3) {
    gw::ListOf(ar, "embeddedImages", images, kMinImage, [](Archive& a, ImageEntry& e) {
      a.BeginRecord("image");
      a.GuidString("guid", e.guid);
      a.String("name", e.name);
      a.Bool8("flag", e.flag);
      a.Blob("picture", e.blob);
      a.EndRecord();
    });
  }
  if (ar.IsWriting()) return;

  // Everything was read: only now is the old content replaced.
  Clear();
  // Frame times go in first because the file loop below copies them into each multi-frame set.
  for (KeyedTimes& e : times) frameTimes_[e.key] = std::move(e.times);
  for (KeyedLinks& e : files) {
    // links_ and savedFiles_ hold copies of the same vector of shared pointers, so both refer to
    // the same link objects.
    std::vector<LinkRef>& stored = links_[e.key];
    stored = Share(std::move(e.links));
    savedFiles_[e.key] = stored;
    // SetFor runs before the key enters unfilled_, so here it only creates the empty set; the next
    // SetFor for this key fills it.
    TextureSet& set = *SetFor(e.key);
    // Decoded when first asked for: a picture no object uses costs nothing.
    unfilled_.insert(e.key);
    // Single-frame entries get no durations. Example: 3 links with 5 stored times keep the first 3
    // times.
    if (stored.size() > 1) {
      auto t = frameTimes_.find(e.key);
      // One duration per frame at most: a longer list would only be copied around.
      if (t != frameTimes_.end())
        set.frameDurations.assign(t->second.begin(), t->second.begin() + std::min(t->second.size(), stored.size()));
    }
  }
  for (KeyedLinks& e : effects) {
    std::vector<LinkRef>& stored = embeddedEffects_[e.key];
    stored = Share(std::move(e.links));
    links_.try_emplace(e.key, stored);  // a key that has links keeps them
  }
  // A GUID that appears twice keeps the image read last.
  for (ImageEntry& e : images) {
    EmbeddedImage& image = embeddedImages_[e.guid];
    image = {std::move(e.name), e.flag, std::move(e.blob)};
  }
}

// Creates an empty set for an unknown key. For a key loaded by Serialize and not used yet, the
// first call builds its textures through FillSet; the key is erased from unfilled_ first, so this
// happens only once.
DS_DocResManager::TextureSetRef& DS_DocResManager::SetFor(const ResourceKey& key) {
  TextureSetRef& set = textureSets_[key];
  if (!set) set = std::make_shared<TextureSet>();
  if (unfilled_.erase(key) != 0) {
    // The durations were set at load; the textures are made now, on first use.
    std::vector<float> durations = std::move(set->frameDurations);
    FillSet(*set, links_[key]);
    set->frameDurations = std::move(durations);
  }
  return set;
}

// Every link gets a slot, null when the link is absent or its texture fails, so textures[i] always
// belongs to links[i].
void DS_DocResManager::FillSet(TextureSet& set, const std::vector<LinkRef>& links) {
  set.textures.assign(links.size(), nullptr);
  for (size_t i = 0; i < links.size(); ++i) {
    if (!links[i]) continue;
    TextureInfo info = CreateTexture(*links[i]);
    if (!info.texture) continue;
    set.textures[i] = info.texture;
    SetSize(set, info);
  }
}

// A module that does not load ends the lookup unless searchExecutable is set, in which case Find
// is asked with a null handle. Effects are looked up as kRcData resources and pictures as kDds.
std::span<const uint8_t> DS_DocResManager::ModuleBytes(const ds_string& module, bool searchExecutable, int64_t id,
                                                       bool effect) const {
  const gw::res::ResourceModule* handle = modules_->Load(module);
  if (handle == nullptr && !searchExecutable) return {};
  return modules_->Find(handle, effect ? gw::res::ResourceType::kRcData : gw::res::ResourceType::kDds, id);
}

// Starts a new round. The earlier pool and results are dropped first, since outcomes and slots are
// indexed by this round's picture list. Without a device nothing is decoded ahead.
void DS_DocResManager::StartPictureDecoding(std::span<const ResourceKey> wanted, unsigned threads) {
  picturePool_.reset();
  linkPictures_.clear();
  pictureOutcomes_.clear();
  pictureSlots_.clear();
  uploadCursor_ = 0;
  if (device_ == nullptr) return;
  std::vector<std::span<const uint8_t>> pictures;
  for (const ResourceKey& key : wanted) {
    const auto found = savedFiles_.find(key);
    if (found == savedFiles_.end()) continue;
    for (const LinkRef& link : found->second) {
      // Each distinct link object is decoded once, even when several keys, or a key repeated in
      // `wanted`, lead to it. Links without a payload are external files or module links and are
      // not decoded ahead.
      if (!link || link->payload.empty() || linkPictures_.count(link.get()) != 0) continue;
      // Maps the link's address to its index in this round. CreateTexture finds the result by that
      // address, so the link must stay alive while the round lasts.
      linkPictures_[link.get()] = pictures.size();
      pictures.push_back(link->payload);
    }
  }
  // Shares of the budget in table order, from the headers: 4 bytes a pixel (one level), as
  // CreateTextureFromBytes counts them.
  constexpr uint64_t kPerPixel = 4;
  pictureOutcomes_.resize(pictures.size());
  pictureSlots_.assign(pictures.size(), -1);
  std::vector<gw::store::PictureJob> jobs;
  for (size_t i = 0; i < pictures.size(); ++i) {
    PictureOutcome& outcome = pictureOutcomes_[i];
    // Once less than one pixel's worth of budget remains, every later picture fails at once
    // without its header being read.
    if (pictureBudget_ < kPerPixel) {
      outcome.error = {gw::kE_MediaNotFound, "the show's pictures have used up their budget"};
      outcome.done = true;
      continue;
    }
    gw::image::DecodeOptions options;
    // The remaining budget goes to the header check as a pixel count: 48,000,000 bytes left allow
    // 12,000,000 pixels.
    options.maxPixels = pictureBudget_ / kPerPixel;
    const gw::image::PictureHeader header = gw::image::ReadPictureHeader(pictures[i], options);
    if (!header.ok) {
      outcome.error = header.error;
      outcome.done = true;
      continue;
    }
    // A picture whose header fits keeps its share even should its body turn out bad: the
    // shares of the pictures after it cannot wait for its decode.
    const uint64_t pixels = uint64_t{header.width} * header.height;
    // min keeps the unsigned budget from wrapping below zero. Example: a 4000 × 3000 picture takes
    // 12,000,000 × 4 = 48,000,000 bytes.
    pictureBudget_ -= std::min(pictureBudget_, pixels * kPerPixel);
    // pictureSlots_ maps a picture index to its job index. Pictures without a job keep -1 and are
    // already marked done.
    pictureSlots_[i] = static_cast<int64_t>(jobs.size());
    jobs.push_back({pictures[i], pixels, pixels * kPerPixel});
  }
  // With no jobs picturePool_ stays null, so PictureDecodeThreads returns 0 and
  // UploadDecodedPictures does nothing.
  if (!jobs.empty()) picturePool_ = std::make_unique<gw::store::PictureDecodePool>(std::move(jobs), threads);
}

unsigned DS_DocResManager::PictureDecodeThreads() const { return picturePool_ ? picturePool_->threads() : 0; }

// Only asks the pool to stop. The pool and the outcomes stay until the next StartPictureDecoding
// or Clear.
void DS_DocResManager::StopPictureDecoding() {
  if (picturePool_) picturePool_->Stop();
}

// Turns one decoded picture into a texture at most once. done is set before any work, so repeated
// calls, failed ones included, return the stored outcome.
TextureInfo DS_DocResManager::TakePicture(size_t i) {
  PictureOutcome& outcome = pictureOutcomes_[i];
  if (outcome.done) return outcome.info;
  outcome.done = true;
  const int64_t slot = pictureSlots_[i];
  // With no pool, no device or no job for this picture, the empty info is returned.
  if (slot < 0 || !picturePool_ || device_ == nullptr) return outcome.info;
  gw::image::DecodeResult decoded = picturePool_->Take(static_cast<size_t>(slot));
  if (!decoded) {
    outcome.error = decoded.error;
    return outcome.info;
  }
  // The decoded pixels go with `decoded` once the texture holds them.
  outcome.info.texture = gw::gfx::CreateTextureFromImage(*device_, decoded.image, 1, &outcome.error);
  if (outcome.info.texture) {
    outcome.info.width = decoded.image.width();
    outcome.info.height = decoded.image.height();
    // aspect is height over width: 1920 × 1080 gives 0.5625.
    outcome.info.aspect = static_cast<float>(outcome.info.height) / static_cast<float>(outcome.info.width);
  }
  return outcome.info;
}

// Uploads ready pictures in order within a time limit and returns how many it took. The time is
// checked after each upload, so a ready picture is taken even with a limit of 0. uploadCursor_
// only moves past finished pictures, so later calls resume without rescanning them.
size_t DS_DocResManager::UploadDecodedPictures(int maxMilliseconds) {
  if (!picturePool_) return 0;
  const auto start = std::chrono::steady_clock::now();
  size_t made = 0;
  // The threads go through the pictures in order: the first one not ready yet ends the pass.
  while (uploadCursor_ < pictureOutcomes_.size() && pictureOutcomes_[uploadCursor_].done) ++uploadCursor_;
  for (size_t i = uploadCursor_; i < pictureOutcomes_.size(); ++i) {
    if (pictureOutcomes_[i].done) continue;
    // Every picture not yet done has a job, so its slot is not negative here.
    if (!picturePool_->Ready(static_cast<size_t>(pictureSlots_[i]))) break;
    TakePicture(i);
    ++made;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(maxMilliseconds)) break;
  }
  return made;
}

// The show's own bytes come first: a module resource stands in only where the show carries
// none (or none that decodes), so a show looks the same wherever it plays.
TextureInfo DS_DocResManager::CreateTexture(const ResourceLink& link) {
  if (device_ == nullptr) return {};
  const auto decodedAhead = linkPictures_.find(&link);
  const bool ahead = decodedAhead != linkPictures_.end();
  // Cases in order: an embedded file uses its decoded-ahead result or decodes its bytes now; an
  // external path is read from disk and cached by path with id 0; otherwise the payload is tried
  // before a module resource found by name and id.
  if (!link.path.empty()) {
    if (!link.payload.empty()) {
      if (ahead) return TakePicture(decodedAhead->second);
      // Embedded decodes are not cached here; the callers keep the result in a texture set.
      return gw::store::CreateTextureFromBytes(*device_, link.payload, false, nullptr, &pictureBudget_);
    }
    const CacheKey cacheKey{link.path, 0};
    if (auto it = textureCache_.find(cacheKey); it != textureCache_.end()) return it->second;
    std::vector<uint8_t> bytes;
    TextureInfo info;
    // The file read is capped at kMaxExternalFileBytes. A failed read leaves an empty info, and
    // that empty info is cached as well.
    if (gw::store::ReadExternalFile(gw::ToUtf8(link.path), gw::store::kMaxExternalFileBytes, &bytes, nullptr)) {
      info = gw::store::CreateTextureFromBytes(*device_, bytes, false, nullptr, &pictureBudget_);
    }
    textureCache_[cacheKey] = info;  // failures too: a missing file is not looked for every frame
    return info;
  }
  if (!link.payload.empty()) {
    TextureInfo info = ahead ? TakePicture(decodedAhead->second)
                             : gw::store::CreateTextureFromBytes(*device_, link.payload, false, nullptr, &pictureBudget_);
    if (info.texture) return info;
  }
  // Module file names are compared without case, as the modules themselves are found.
  CacheKey cacheKey{link.moduleName, link.resourceId};
  // Only ASCII letters are folded, so u"A.DLL" and u"a.dll" share one cache entry.
  for (char16_t& c : cacheKey.name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  if (auto it = textureCache_.find(cacheKey); it != textureCache_.end()) return it->second;
  std::span<const uint8_t> bytes = ModuleBytes(link.moduleName, false, link.resourceId, false);
  // A resource that is not found is not cached, so it is looked up again on the next call.
  if (bytes.empty()) return {};
  TextureInfo info = gw::store::CreateTextureFromBytes(*device_, bytes, false, nullptr, &pictureBudget_);
  textureCache_[cacheKey] = info;
  return info;
}

// A key number outside the int32 range gives a link with resourceId 0 and no payload.
DS_DocResManager::LinkRef DS_DocResManager::ModuleLink(const ResourceKey& key, bool effect) const {
  auto link = std::make_shared<ResourceLink>();
  link->moduleName = key.name;
  if (key.number >= std::numeric_limits<int32_t>::min() && key.number <= std::numeric_limits<int32_t>::max()) {
    link->resourceId = static_cast<int32_t>(key.number);
    std::span<const uint8_t> bytes = ModuleBytes(key.name, true, key.number, effect);
    link->payload.assign(bytes.begin(), bytes.end());
  }
  return link;
}

// Returns the key's set as soon as it holds anything. A file key with nothing embedded gets its
// empty set back. A module key gets one texture made from the module resource, and an empty links_
// entry is given that module link.
DS_DocResManager::TextureSetRef DS_DocResManager::GetTextureSet(const ResourceKey& key) {
  TextureSetRef set = SetFor(key);
  if (!set->empty()) return set;
  std::vector<LinkRef>& links = links_[key];
  if (!key.IsModuleKey()) return set;  // a file that was not embedded: nothing to make
  auto link = std::make_shared<ResourceLink>();
  link->moduleName = key.name;
  if (key.number >= std::numeric_limits<int32_t>::min() && key.number <= std::numeric_limits<int32_t>::max()) {
    link->resourceId = static_cast<int32_t>(key.number);
  }
  if (links.empty()) links.push_back(link);
  // The id is compared with the key number, so a number beyond int32, such as 2^32, makes no
  // texture instead of loading resource 0; the set still gets one null frame.
  const TextureInfo info = link->resourceId == key.number ? CreateTexture(*link) : TextureInfo{};
  set->textures = {info.texture};
  SetSize(*set, info);
  return set;
}

std::vector<DS_DocResManager::TextureSetRef> DS_DocResManager::GetTextureSets(
    std::span<const DS_FileLink3* const> links) {
  std::vector<TextureSetRef> out;
  // A null link asks for the default key, so the output has one set per input, in the same order.
  for (const DS_FileLink3* link : links) out.push_back(GetTextureSet(link != nullptr ? link->Key() : ResourceKey{}));
  return out;
}

// A module resource may hold a frame sequence, read by the stream archive as a durations list
// followed by a links list. Any read error means the bytes are a plain picture, which becomes a
// single frame with the path BUFFER.
DS_DocResManager::TextureSetRef DS_DocResManager::GetModuleTextureSet(const ResourceKey& key) {
  TextureSetRef set = SetFor(key);
  if (!set->empty()) return set;
  std::span<const uint8_t> bytes = ModuleBytes(key.name, true, key.number, false);
  if (bytes.empty()) return set;

  std::vector<float> durations;
  std::vector<ResourceLink> links;
  try {
    ResourceBuffer buffer(bytes.data(), bytes.size());
    gw::StreamReaderArchive ar(buffer);
    gw::ListOf(ar, "durations", durations, 4, [](Archive& a, float& t) { a.Float("time", t); });
    gw::ListOf(ar, "links", links, kMinLink, [](Archive& a, ResourceLink& l) { a.Link("link", l); });
  } catch (const gw::HResultException&) {
    // Not a sequence: a plain picture makes a set of one frame.
    durations.clear();
    links.assign(1, ResourceLink{});
    links[0].moduleName = key.name;
    links[0].path = u"BUFFER";
    links[0].payload.assign(bytes.begin(), bytes.end());
  }
  // The new links replace any that were stored under this key, and the set is filled at once
  // instead of lazily.
  std::vector<LinkRef>& stored = links_[key];
  stored = Share(std::move(links));
  FillSet(*set, stored);
  set->frameDurations = std::move(durations);
  return set;
}

std::vector<DS_DocResManager::TextureSetRef> DS_DocResManager::GetModuleTextureSets(
    std::span<const DS_FileLink3* const> links) {
  std::vector<TextureSetRef> out;
  for (const DS_FileLink3* link : links) {
    out.push_back(GetModuleTextureSet(link != nullptr ? link->Key() : ResourceKey{}));
  }
  return out;
}

DS_DocResManager::LinkRef DS_DocResManager::GetLinkData(const ResourceKey& key) {
  std::vector<LinkRef>& links = links_[key];
  // Only a key whose extension is ".dll" gets a module link on demand. Any other unknown key
  // leaves an empty entry in links_ and returns null.
  if (links.empty() && key.Extension() == u".dll") links.push_back(ModuleLink(key, false));
  return links.empty() ? nullptr : links.front();
}

// The first call for a key decides the result. The effect, or an empty one on failure or without a
// payload, is cached, and later calls return it.
std::shared_ptr<gw::effect::Effect> DS_DocResManager::GetEffect(const ResourceKey& key) {
  if (auto it = effects_.find(key); it != effects_.end()) return it->second;
  if (device_ == nullptr) return nullptr;
  std::vector<LinkRef>& links = links_[key];
  // Only module keys go to the modules: a file key names no module to load. What the modules
  // hold is the program's own effect text, not the show's.
  gw::effect::EffectOrigin origin = gw::effect::EffectOrigin::kShow;
  if (links.empty() && key.IsModuleKey()) {
    links.push_back(ModuleLink(key, true));
    origin = gw::effect::EffectOrigin::kProgram;
  }
  std::shared_ptr<gw::effect::Effect> effect;
  const std::vector<uint8_t>* payload = links.empty() || !links.front() ? nullptr : &links.front()->payload;
  // The number finds the built-in equivalent of a compiled binary effect (module keys only).
  const bool numbered = key.IsModuleKey() && key.number >= 0 && key.number <= std::numeric_limits<uint32_t>::max();
  if (payload != nullptr && !payload->empty()) {
    effect = gw::effect::LoadEffect(*device_, numbered ? static_cast<uint32_t>(key.number) : 0, *payload, nullptr,
                                    origin);
  }
  effects_[key] = effect;  // a failure stays an empty reference
  return effect;
}

// Cached per key like effects, failures included, so the vertexSize of the first request decides
// the cached record.
std::shared_ptr<const MeshRecord> DS_DocResManager::GetMesh(const ResourceKey& key, uint32_t vertexSize) {
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  if (device_ == nullptr) return nullptr;
  std::vector<LinkRef>& links = links_[key];
  if (links.empty() && key.IsModuleKey()) links.push_back(ModuleLink(key, false));
  std::shared_ptr<const MeshRecord> record;
  if (!links.empty() && links.front()) {
    record = gw::store::CreateMeshRecord(*device_, links.front()->payload, vertexSize, nullptr);
  }
  meshes_[key] = record;
  return record;
}

// A failed creation is not cached, so the next call tries again. A successful surface is kept and
// is re-created after a device reset.
std::shared_ptr<gw::PaintSurface> DS_DocResManager::GetPaintSurface(const gw::Guid& guid) {
  if (auto it = paintSurfaces_.find(guid); it != paintSurfaces_.end()) return it->second;
  if (device_ == nullptr) return nullptr;
  auto surface = std::make_shared<gw::PaintSurface>();
  if (!surface->Create(*device_, GetImageTexture(guid).texture, nullptr)) return nullptr;
  paintSurfaces_[guid] = surface;
  return surface;
}

// Cached per GUID once the image exists and a device is present. An unknown GUID, or a missing
// device, returns an empty info that is not cached.
TextureInfo DS_DocResManager::GetImageTexture(const gw::Guid& guid) {
  auto it = imageTextures_.find(guid);
  if (it != imageTextures_.end()) return it->second;
  auto image = embeddedImages_.find(guid);
  if (image == embeddedImages_.end() || device_ == nullptr) return {};
  // Made on first use, failures remembered too.
  TextureInfo& info = imageTextures_[guid];
  info = gw::store::CreateTextureFromBytes(*device_, image->second.picture.bytes, false, nullptr, &pictureBudget_);
  return info;
}

// Replacing an image drops its cached texture, so the next GetImageTexture decodes the new
// picture.
void DS_DocResManager::AddEmbeddedImage(const gw::Guid& guid, ds_string name, bool flag, gw::DataBlob picture) {
  embeddedImages_[guid] = {std::move(name), flag, std::move(picture)};
  imageTextures_.erase(guid);
}

TextureInfo DS_DocResManager::GetSecondPictureTexture() {
  // Without a device the flag stays false, so a later call made with a device still creates the
  // texture.
  if (!secondPictureMade_ && device_ != nullptr) {
    secondPictureMade_ = true;
    secondPicture_ = gw::store::CreateTextureFromBytes(
        *device_, modules_->Find(nullptr, gw::res::ResourceType::kDds, gw::res::kSecondPictureId), true, nullptr);
  }
  return secondPicture_;
}

// The key comes from the first link. Textures are made only while the set is still empty; an
// existing set keeps its frames and only takes the new durations, trimmed to its frame count.
DS_ImageFileLink DS_DocResManager::ImageLinkFromLinks(std::span<const ResourceLink> links,
                                                      std::span<const float> durations) {
  if (links.empty()) return DS_ImageFileLink();
  const ResourceKey key = gw::KeyFromResourceLink(links.front());
  TextureSet& set = *SetFor(key);
  if (set.empty()) {
    std::vector<LinkRef>& stored = links_[key];
    for (const ResourceLink& link : links) {
      LinkRef shared = std::make_shared<const ResourceLink>(link);
      const TextureInfo info = CreateTexture(*shared);
      set.textures.push_back(info.texture);
      if (info.texture) SetSize(set, info);
      stored.push_back(std::move(shared));
    }
    savedFiles_[key] = stored;
  }
  set.frameDurations.assign(durations.begin(), durations.begin() + std::min(durations.size(), set.textures.size()));
  // Only multi-frame sets record frame times, which matches what Serialize applies when reading.
  if (set.textures.size() > 1) frameTimes_[key] = set.frameDurations;
  return DS_ImageFileLink(key);
}

// Links already stored under the key are kept, and the given link is stored only when there are
// none. The set's texture is still always remade from the given link, as a single frame.
DS_ImageFileLink DS_DocResManager::ImageLinkFromLink(const ResourceLink& link) {
  const ResourceKey key = gw::KeyFromResourceLink(link);
  std::vector<LinkRef>& stored = links_[key];
  if (stored.empty()) {
    stored.push_back(std::make_shared<const ResourceLink>(link));
    savedFiles_[key] = stored;
  }
  const TextureInfo info = CreateTexture(link);
  TextureSet& set = *SetFor(key);
  set.textures = {info.texture};
  SetSize(set, info);
  return DS_ImageFileLink(key);
}

DS_ImageFileLink DS_DocResManager::ImageLinkFromPath(const ds_string& path, float frameDuration) {
  const ResourceKey key = gw::KeyFromPath(path);
  TextureSetRef set = GetTextureSet(key);
  // A positive duration becomes the only frame duration of a set that has none or one. A set with
  // several durations keeps them unchanged.
  if (frameDuration > 0) {
    if (set->frameDurations.empty()) set->frameDurations.push_back(frameDuration);
    else if (set->frameDurations.size() == 1) set->frameDurations[0] = frameDuration;
  }
  return DS_ImageFileLink(key);
}

// Replaces any object already stored under the GUID.
void DS_DocResManager::AddDeviceObject(const gw::Guid& guid, std::shared_ptr<gw::DeviceObject> object) {
  deviceObjects_[guid] = std::move(object);
}

std::shared_ptr<gw::DeviceObject> DS_DocResManager::FindDeviceObject(const gw::Guid& guid) const {
  auto it = deviceObjects_.find(guid);
  return it != deviceObjects_.end() ? it->second : nullptr;
}

// Paint surfaces are released but kept in the map, so OnDeviceReset can re-create them under the
// same GUID.
void DS_DocResManager::OnLostDevice() {
  for (auto& [key, effect] : effects_) {
    if (effect) effect->OnLostDevice();
  }
  for (auto& [guid, surface] : paintSurfaces_) {
    if (surface) surface->Release();
  }
  for (auto& [guid, object] : deviceObjects_) {
    if (object) object->OnLostDevice();
  }
}

void DS_DocResManager::OnDeviceReset() {
  for (auto& [key, effect] : effects_) {
    if (effect) effect->OnResetDevice();
  }
  if (device_ != nullptr) {
    for (auto& [guid, surface] : paintSurfaces_) {
      // Each surface is rebuilt over its image texture, which comes from the cache or is decoded
      // anew.
      if (surface) surface->Create(*device_, GetImageTexture(guid).texture, nullptr);
    }
  }
  for (auto& [guid, object] : deviceObjects_) {
    if (object) object->OnResetDevice();
  }
}

// The pointer stays valid until Clear or destruction, since inserting into a map does not move its
// elements.
const std::vector<DS_DocResManager::LinkRef>* DS_DocResManager::Links(const ResourceKey& key) const {
  auto it = links_.find(key);
  return it != links_.end() ? &it->second : nullptr;
}

const std::vector<float>* DS_DocResManager::FrameTimes(const ResourceKey& key) const {
  auto it = frameTimes_.find(key);
  return it != frameTimes_.end() ? &it->second : nullptr;
}

// Keys come out in the map's sorted order. They include empty entries that lookups such as
// GetLinkData create.
std::vector<ResourceKey> DS_DocResManager::Keys() const {
  std::vector<ResourceKey> keys;
  for (const auto& [key, links] : links_) keys.push_back(key);
  return keys;
}
