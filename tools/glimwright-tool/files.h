#pragma once
// Reading input files (outside input: only regular files, below a size limit) and writing
// output files so that a failed run never leaves a half-written file behind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gw::tool {

// The whole of the regular file `path`, or false with a message in `error`.
bool ReadInputFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* error);
bool ReadInputFile(const std::string& path, size_t limit, std::string* out, std::string* error);

// Writes `bytes` to a new temporary file beside `path` created with `mode` less the umask,
// syncs it and renames it over `path`. Only a regular file is replaced: a symbolic link,
// FIFO, device, socket or folder at `path` is an error naming it. On failure nothing at
// `path` has changed, the temporary file is gone and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode,
                         std::string* error);

// True when `path` names a regular file or nothing: what the writers below may replace.
// Otherwise false with a message naming what is there.
bool CheckReplaceable(const std::string& path, std::string* error);

// The same for output written piece by piece (a video): Open makes the temporary file beside
// `path` (after the same check that only a regular file is replaced), the writer writes and
// seeks through fd(), and Commit syncs it and renames it over `path`. Until Commit succeeds
// nothing at `path` changes; an output that goes without a successful Commit (an error, an
// interruption) removes its temporary file.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, unsigned mode, std::string* error);
  int fd() const { return fd_; }
  const std::string& temporaryPath() const { return temp_; }
  bool Commit(std::string* error);
  // Closes and removes the temporary file (also done by the destructor).
  void Discard();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace gw::tool
