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

}  // namespace

bool ReadExternalFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, Error* error) {
  if (path.empty()) return Refuse(error, path, "no path");
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Refuse(error, path, "not found");
  const std::string real = resolved.get();
  if (Under(real, "/proc") || Under(real, "/sys") || Under(real, "/dev")) {
    return Refuse(error, path, "not a picture file");
  }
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
  if (st.st_size <= 0) return Refuse(error, path, "empty");
  if (static_cast<uint64_t>(st.st_size) > limit) {
    return Refuse(error, path, "larger than " + std::to_string(limit) + " bytes");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return Refuse(error, path, "could not be read");
    done += static_cast<size_t>(n);
  }
  *out = std::move(bytes);
  return true;
}

int64_t FileModificationTime(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

}  // namespace gw::store
