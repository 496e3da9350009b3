#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gw::tool {
namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

}  // namespace

bool ReadInputFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* error) {
  // Non-blocking, so that a FIFO given by mistake cannot hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = SystemError("cannot open", path);
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) *error = SystemError("cannot read", path);
  if (ok && !S_ISREG(st.st_mode)) {
    *error = "\"" + path + "\" is not a regular file";
    ok = false;
  }
  if (ok && static_cast<uint64_t>(st.st_size) > limit) {
    *error = "\"" + path + "\" has " + std::to_string(st.st_size) + " bytes, more than the limit of " +
             std::to_string(limit);
    ok = false;
  }
  if (ok) {
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = n < 0 ? SystemError("cannot read", path) : "\"" + path + "\" became shorter while it was read";
        ok = false;
      } else {
        done += static_cast<size_t>(n);
      }
    }
    if (ok) *out = std::move(bytes);
  }
  close(fd);
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode,
                         std::string* error) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = SystemError("cannot write", temp);
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    *error = SystemError("cannot set the mode of", temp);
    ok = false;
  }
  if (ok && fsync(fd) != 0) {
    *error = SystemError("cannot write", temp);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    *error = SystemError("cannot write", temp);
    ok = false;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    *error = SystemError("cannot replace", path);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace gw::tool
