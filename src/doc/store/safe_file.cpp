#include "doc/store/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace gw::store {
namespace {

bool Refuse(Error* error, const std::string& path, const std::string& why) {
  if (error) *error = {kE_MediaNotFound, "file \"" + path + "\": " + why};
  return false;
}

bool Under(const std::string& path, const char* dir) {
  const std::string d = dir;
  return path == d || path.compare(0, d.size() + 1, d + "/") == 0;
}

// The checks on the name; the resolved path in `real`.
bool CheckName(const std::string& path, std::string* real, Error* error) {
  if (path.empty()) return Refuse(error, path, "no path");
  if (path.find('\0') != std::string::npos) return Refuse(error, path, "not a file name");
  // The name itself must not be a link: a link can be swapped for one to a device later.
  struct stat lst {};
  if (lstat(path.c_str(), &lst) != 0) return Refuse(error, path, "not found");
  if (S_ISLNK(lst.st_mode)) return Refuse(error, path, "a symbolic link");
  if (!S_ISREG(lst.st_mode)) return Refuse(error, path, "not a regular file");
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Refuse(error, path, "not found");
  *real = resolved.get();
  if (Under(*real, "/proc") || Under(*real, "/sys") || Under(*real, "/dev")) {
    return Refuse(error, path, "a system file, not a media file");
  }
  return true;
}

}  // namespace

bool IsExternalFileCandidate(const std::string& path) {
  std::string real;
  return CheckName(path, &real, nullptr);
}

bool ReadExternalFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, Error* error) {
  std::string real;
  if (!CheckName(path, &real, error)) return false;
  // Non-blocking, so that a FIFO swapped in after the check cannot stall the open.
  const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Refuse(error, path, "cannot be opened");
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return Refuse(error, path, "cannot be examined");
  if (!S_ISREG(st.st_mode)) return Refuse(error, path, "not a regular file");
  if (static_cast<uint64_t>(st.st_size) > limit) {
    return Refuse(error, path, "larger than " + std::to_string(limit) + " bytes");
  }
  // The size a file system reports is only a hint (procfs-like ones say 0 and then deliver
  // without end): read to the end, and never more than the limit.
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) return Refuse(error, path, "could not be read");
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > limit) {
      return Refuse(error, path, "larger than " + std::to_string(limit) + " bytes");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (bytes.empty()) return Refuse(error, path, "empty");
  *out = std::move(bytes);
  return true;
}

int64_t FileModificationTime(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

}  // namespace gw::store
