#pragma once
// A show's audio file (a stored name: the file's path when the show was made, and the
// file's bytes, possibly none) made ready to play. The bytes are played from memory; a
// stored path is used only when it names an existing regular file of at most
// kMaxAudioFileBytes, so a show cannot point the player at a device, a directory or a
// huge file. Nothing is written to disk unless the decoder needs a file (TempAudioDirectory).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"

namespace gw::sound {

inline constexpr uintmax_t kMaxAudioFileBytes = uintmax_t{256} << 20;

struct AudioSource {
  std::string name;                          // the stored name (UTF-8); its extension hints the format
  audio::SharedBytes bytes;                  // play these when set
  std::filesystem::path file;                // else this existing file, when set
  std::optional<std::filesystem::path> tempFile;  // where the bytes were written, once needed

  bool playable() const { return (bytes && !bytes->empty()) || !file.empty(); }
};

// The stored name as a path to use: an existing regular file (symbolic links followed) no
// larger than the limit; nothing otherwise.
std::optional<std::filesystem::path> UsableStoredPath(std::string_view name);

// An audio file with an existing file at its stored path plays from there and its bytes are
// dropped; otherwise it plays its bytes. Without bytes and without such a file it is not
// playable (playing it does nothing).
AudioSource PrepareAudioFile(std::string_view name, std::vector<uint8_t> bytes);

// The bytes of a sound's file: its own bytes, or when it has none, the file at its stored
// path (under the same rule). Empty when neither exists.
std::vector<uint8_t> ReadSoundBytes(std::string_view name, std::vector<uint8_t> bytes);

}  // namespace gw::sound
