#include "platform/config/config_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace gw::config {

namespace {

constexpr const char* kFileName = "settings.conf";

std::filesystem::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates the directory and its parents, private to the user where we create it.
bool MakeDirs(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  if (dir.has_parent_path() && dir.parent_path() != dir && !MakeDirs(dir.parent_path())) return false;
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return std::filesystem::is_directory(dir, ec);
  return false;
}

// A temporary file of an earlier save is "<file>.XXXXXX" (six letters or digits).
bool IsTemporaryName(const std::string& name, const std::string& file) {
  if (name.size() != file.size() + 7 || name.compare(0, file.size(), file) != 0 || name[file.size()] != '.')
    return false;
  for (size_t i = file.size() + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

void ConfigStore::RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& fileName,
                                         std::chrono::seconds minAge) {
  // Never followed: only regular files of this user, untouched for a while (a save running
  // in another process right now is not disturbed), are removed.
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name, fileName)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
    if (now - modified < minAge) continue;
    ::unlink(it->path().c_str());
  }
}

std::filesystem::path ConfigStore::DefaultFile() {
  if (const char* dir = std::getenv("GLIMWRIGHT_CONFIG_DIR"); dir && dir[0] != '\0') {
    return std::filesystem::path(dir) / kFileName;
  }
  std::filesystem::path base;
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    base = HomeDir() / ".config";
  }
  return base / "glimwright" / kFileName;
}

ConfigStore ConfigStore::OpenDefault() {
  ConfigStore store(DefaultFile());
  store.Load();
  return store;
}

LoadStatus ConfigStore::Load() {
  data_ = ConfigData();
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    status_ = errno == ENOENT ? LoadStatus::Absent : LoadStatus::Unreadable;
    return status_;
  }
  struct stat st {};
  std::string text;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    // Read at most one byte past the limit, so an oversized file is seen as such.
    char buf[8192];
    while (text.size() <= kMaxFileBytes) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) {
    status_ = LoadStatus::Unreadable;
    return status_;
  }
  if (auto parsed = Parse(text)) {
    data_ = std::move(*parsed);
    status_ = LoadStatus::Loaded;
  } else {
    status_ = LoadStatus::Corrupt;
  }
  return status_;
}

bool ConfigStore::Save() {
  std::filesystem::path dir = file_.parent_path();
  if (dir.empty()) dir = ".";
  // A file that exists but could not be read may hold values we never saw: leave it be.
  if (status_ == LoadStatus::Unreadable) return false;
  if (!MakeDirs(dir)) return false;

  if (status_ == LoadStatus::Corrupt) {
    // Keep the damaged file for the user instead of silently replacing it.
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    if (::rename(file_.c_str(), aside.c_str()) != 0 && errno != ENOENT) return false;
  }

  // What a save cut short by a crash or a kill left behind.
  RemoveStaleTemporaries(dir, file_.filename().string(), kStaleTemporaryAge);

  std::string tmpl = (dir / (file_.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::string text = Serialize(data_);
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.c_str(), file_.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  status_ = LoadStatus::Loaded;
  return true;
}

}  // namespace gw::config
