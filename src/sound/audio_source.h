#pragma once
// A show's audio file (a stored name: the file's path when the show was made, and the
// file's bytes, possibly none) made ready to play. Music plays from memory: a stored path is
// used only under the rules for files a show names (store/safe_file.h: a regular file, not a
// link, nothing under /proc, /sys or /dev) and is read when the file is played, never beyond
// kMaxAudioFileBytes, so a show cannot point the player at a device or an endless file, and
// only the playing file is held in memory. Nothing is written to disk unless the decoder
// needs a file (TempAudioDirectory).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"

namespace gw::sound {

inline constexpr size_t kMaxAudioFileBytes = size_t{64} << 20;

struct AudioSource {
  std::string name;                          // the stored name (UTF-8); its extension hints the format
  audio::SharedBytes bytes;                  // the show's bytes, played when there is no stored file
  std::string storedFile;                    // the stored name, when it passed the checks on names
  std::optional<std::filesystem::path> tempFile;  // where the bytes were written, once needed

  bool playable() const { return (bytes && !bytes->empty()) || !storedFile.empty(); }
};

// The stored name when it may be read (see above); nothing otherwise.
std::optional<std::string> UsableStoredPath(std::string_view name);

// The stored file's bytes, read under the rules above; empty when it cannot be read.
std::vector<uint8_t> ReadStoredFile(const std::string& path);

// An audio file with a usable file at its stored path plays that file (read when played)
// and its bytes are dropped; otherwise it plays its bytes. Without bytes and without such a
// file it is not playable (playing it does nothing).
AudioSource PrepareAudioFile(std::string_view name, std::vector<uint8_t> bytes);

// The bytes of a sound's file: its own bytes, or when it has none, the file at its stored
// path (under the same rules). Empty when neither exists.
std::vector<uint8_t> ReadSoundBytes(std::string_view name, std::vector<uint8_t> bytes);

}  // namespace gw::sound
