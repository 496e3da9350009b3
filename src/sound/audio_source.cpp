/*
 * Chooses where a show's audio comes from. A stored path that passes the store's external-file
 * check wins over the carried bytes, and reading that path is capped at kMaxAudioFileBytes.
 */
#include "sound/audio_source.h"

#include "doc/store/safe_file.h"

namespace gw::sound {

std::optional<std::string> UsableStoredPath(std::string_view name) {
  std::string path(name);
  if (!store::IsExternalFileCandidate(path)) return std::nullopt;
  return path;
}

std::vector<uint8_t> ReadStoredFile(const std::string& path) {
  std::vector<uint8_t> out;
  // A failed or refused read yields an empty vector, the same as no file.
  if (!store::ReadExternalFile(path, kMaxAudioFileBytes, &out, nullptr)) return {};
  return out;
}

AudioSource PrepareAudioFile(std::string_view name, std::vector<uint8_t> bytes) {
  AudioSource source;
  source.name = std::string(name);
  if (auto path = UsableStoredPath(name)) {
    source.storedFile = *path;
    return source;
  }
  // Empty bytes leave the pointer null, so playable() stays false.
  if (!bytes.empty()) source.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return source;
}

std::vector<uint8_t> ReadSoundBytes(std::string_view name, std::vector<uint8_t> bytes) {
  if (!bytes.empty()) return bytes;
  const auto path = UsableStoredPath(name);
  return path ? ReadStoredFile(*path) : std::vector<uint8_t>{};
}

}  // namespace gw::sound
