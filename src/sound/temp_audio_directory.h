#pragma once
// A private directory for audio that must exist as a file. Made with mkdtemp (mode 0700)
// in the system's temporary directory on first use, and removed with everything in it when
// the object goes (the process-wide one at exit). Files get a sanitised form of the show's
// name: its last path component, safe characters only, never a path of its own, so no name
// a show carries can write outside the directory or over another file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gw::sound {

class TempAudioDirectory {
 public:
  // `parent` defaults to the system's temporary directory ($TMPDIR or /tmp).
  explicit TempAudioDirectory(std::filesystem::path parent = {});
  ~TempAudioDirectory();
  TempAudioDirectory(const TempAudioDirectory&) = delete;
  TempAudioDirectory& operator=(const TempAudioDirectory&) = delete;

  // The process's directory, removed at exit.
  static TempAudioDirectory& Process();

  // Writes the bytes to a new file named after `name` (UTF-8, '\' or '/' separated) and
  // answers its path; nothing when the directory or the file cannot be made.
  std::optional<std::filesystem::path> Write(std::string_view name, std::span<const uint8_t> bytes);

  // The directory, empty until the first Write.
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path parent_;
  std::filesystem::path dir_;
  unsigned serial_ = 0;
};

// The file-name part of a show's name, reduced to letters, digits, '.', '-' and '_'
// (others become '_'), without leading dots, at most 100 bytes; "audio" when nothing is left.
std::string SanitisedFileName(std::string_view name);

}  // namespace gw::sound
