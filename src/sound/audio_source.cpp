#include "sound/audio_source.h"

#include <fstream>
#include <system_error>

namespace gw::sound {

namespace fs = std::filesystem;

std::optional<fs::path> UsableStoredPath(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path path{std::string(name)};
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::is_regular_file(status)) return std::nullopt;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxAudioFileBytes) return std::nullopt;
  return path;
}

AudioSource PrepareAudioFile(std::string_view name, std::vector<uint8_t> bytes) {
  AudioSource source;
  source.name = std::string(name);
  if (auto path = UsableStoredPath(name)) {
    source.file = *path;
    return source;
  }
  if (!bytes.empty()) source.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return source;
}

std::vector<uint8_t> ReadSoundBytes(std::string_view name, std::vector<uint8_t> bytes) {
  if (!bytes.empty()) return bytes;
  const auto path = UsableStoredPath(name);
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  std::vector<uint8_t> out;
  char buffer[1 << 16];
  while (in && out.size() <= kMaxAudioFileBytes) {
    in.read(buffer, sizeof buffer);
    out.insert(out.end(), buffer, buffer + in.gcount());
  }
  // A file that grew past the limit since it was looked at is not used.
  if (out.size() > kMaxAudioFileBytes || in.bad()) return {};
  return out;
}

}  // namespace gw::sound
