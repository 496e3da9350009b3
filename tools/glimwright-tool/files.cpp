#include "files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gw::tool {
namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

template <class Buffer>
bool ReadInto(const std::string& path, size_t limit, Buffer* out, std::string* error) {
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
    Buffer bytes(static_cast<size_t>(st.st_size), 0);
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

}  // namespace

bool ReadInputFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* error) {
  return ReadInto(path, limit, out, error);
}

bool ReadInputFile(const std::string& path, size_t limit, std::string* out, std::string* error) {
  return ReadInto(path, limit, out, error);
}

namespace {

std::string NotRegularReason(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// Creates a new file "<path>.XXXXXX" (six random letters and digits) with `mode`; the
// kernel applies the umask, as for any file a program creates. -1 with errno on failure.
int CreateTemporary(const std::string& path, unsigned mode, std::string* temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint8_t random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    *temp = path + ".";
    for (uint8_t r : random) *temp += kLetters[r % (sizeof kLetters - 1)];
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool CheckReplaceable(const std::string& path, std::string* error) {
  // Only a regular file (or nothing) is replaced: a link, FIFO, device or folder named by
  // mistake stays as it is. (rename() would replace a link or a device node, not write
  // through it, which is just as wrong for /dev/null.)
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      *error = "\"" + path + "\" is " + NotRegularReason(st.st_mode) + ", not a regular file: not replaced";
      return false;
    }
  } else if (errno != ENOENT) {
    *error = SystemError("cannot look at", path);
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode,
                         std::string* error) {
  OutputFile out;
  if (!out.Open(path, mode, error)) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = SystemError("cannot write", out.temporaryPath());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return out.Commit(error);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, unsigned mode, std::string* error) {
  Discard();
  if (!CheckReplaceable(path, error)) return false;
  fd_ = CreateTemporary(path, mode, &temp_);
  if (fd_ < 0) {
    *error = SystemError("cannot create a file beside", path);
    temp_.clear();
    return false;
  }
  path_ = path;
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (fd_ < 0) {
    *error = "no output file is open";
    return false;
  }
  bool ok = true;
  if (fsync(fd_) != 0) {
    *error = SystemError("cannot write", temp_);
    ok = false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && ok) {
    *error = SystemError("cannot write", temp_);
    ok = false;
  }
  // The target may have become something else meanwhile: still only a regular file goes.
  if (ok && !CheckReplaceable(path_, error)) ok = false;
  if (ok && rename(temp_.c_str(), path_.c_str()) != 0) {
    *error = SystemError("cannot replace", path_);
    ok = false;
  }
  if (!ok) unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace gw::tool
