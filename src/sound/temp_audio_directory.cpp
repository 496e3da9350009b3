/*
 * Implements the private audio directory. Write makes the directory on its first call and then
 * creates each file exclusively inside it under a reduced name. The destructor removes the whole
 * tree.
 */
#include "sound/temp_audio_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gw::sound {

namespace fs = std::filesystem;

std::string SanitisedFileName(std::string_view name) {
  // Only what follows the last '\' or '/' is kept, so "a/../b.wav" becomes "b.wav".
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (char c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    // Leading dots are dropped, not replaced, so "..x" gives "x" and "..." gives nothing, which
    // falls back to "audio".
    if (out.empty() && c == '.') continue;  // no hidden files, no "." or ".."
    out += safe ? c : '_';
    if (out.size() == 100) break;
  }
  return out.empty() ? "audio" : out;
}

TempAudioDirectory::TempAudioDirectory(fs::path parent) : parent_(std::move(parent)) {}

TempAudioDirectory::~TempAudioDirectory() {
  if (dir_.empty()) return;
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

TempAudioDirectory& TempAudioDirectory::Process() {
  // A function-local static, destroyed at exit, when its destructor removes the directory.
  static TempAudioDirectory dir;
  return dir;
}

std::optional<fs::path> TempAudioDirectory::Write(std::string_view name, std::span<const uint8_t> bytes) {
  if (dir_.empty()) {
    std::error_code ec;
    fs::path parent = parent_.empty() ? fs::temp_directory_path(ec) : parent_;
    // If the system's temporary directory cannot be found, /tmp is used.
    if (ec || parent.empty()) parent = "/tmp";
    std::string templ = (parent / "glimwright-audio-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the directory. On failure nothing is
    // written and dir_ stays empty, so the next Write tries again.
    if (!mkdtemp(templ.data())) return std::nullopt;
    dir_ = templ;
  }
  // Two sounds of the same name get separate files.
  const std::string base = SanitisedFileName(name);
  fs::path file = dir_ / base;
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_EXCL never reuses an existing file, and O_NOFOLLOW refuses a symbolic link as the final
    // component.
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) break;
    // When the name is taken, the next serial is prefixed, so a second "song.wav" becomes
    // "1-song.wav". This is tried up to 100 times.
    file = dir_ / (std::to_string(++serial_) + "-" + base);
  }
  if (fd < 0) return std::nullopt;
  size_t done = 0;
  // Partial writes continue from where they stopped. EINTR is retried, and a zero or failed write
  // ends the loop.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && done == bytes.size();
  if (!ok) {
    std::error_code ec;
    // A short or unclosed file is removed, so no partial audio is left behind.
    fs::remove(file, ec);
    return std::nullopt;
  }
  return file;
}

}  // namespace gw::sound
