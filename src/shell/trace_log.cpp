#include "shell/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gw::shell {

namespace {
constexpr std::string_view kHead =
    "<HTML><BODY><style>body { background-color: white; color: black; font-family: arial; "
    "font-size: 11}</style>";
constexpr std::string_view kTail = "</BODY></HTML>";
constexpr std::string_view kCapped = "trace log size limit reached<BR>";
}  // namespace

std::optional<std::filesystem::path> TraceLog::PathFromSetting(const char* setting,
                                                               const std::filesystem::path& exe) {
  if (!setting || !*setting || std::string_view(setting) == "0") return std::nullopt;
  if (std::string_view(setting) == "1") {
    if (exe.empty()) return std::nullopt;
    std::filesystem::path p = exe;
    p += ".html";
    return p;
  }
  return std::filesystem::path(setting);
}

TraceLog::~TraceLog() { Close(); }

std::FILE* TraceLog::Open(const std::filesystem::path& file) {
  // Not through a symbolic link (which could point at any file of the user's), never
  // blocking on a FIFO, and only ever a regular file: anything else is left untouched. The
  // file is truncated only once it is known to be one.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "glimwright: trace log \"%s\" not written: %s\n", file.c_str(),
                 errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "glimwright: trace log \"%s\" not written: not a regular file\n", file.c_str());
    ::close(fd);
    return nullptr;
  }
  // Writes to a regular file never block; the flag only mattered for the open.
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    std::fprintf(stderr, "glimwright: trace log \"%s\" not written: %s\n", file.c_str(), std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  std::FILE* out = ::fdopen(fd, "wb");
  if (out == nullptr) ::close(fd);
  return out;
}

void TraceLog::Enable(std::filesystem::path file, size_t capBytes) {
  Close();
  file_ = std::move(file);
  cap_ = capBytes;
  enabled_ = true;
  opened_ = full_ = false;
  written_ = 0;
}

void TraceLog::Write(std::string_view s) {
  if (!out_) return;
  std::fwrite(s.data(), 1, s.size(), out_);
  written_ += s.size();
}

void TraceLog::Trace(std::string_view method, std::string_view text) {
  if (!enabled_ || full_) return;
  if (!opened_) {
    opened_ = true;
    out_ = Open(file_);
    if (!out_) return;
    Write(kHead);
  }
  if (!out_) return;
  std::string entry;
  entry.reserve(method.size() + text.size() + 16);
  entry.append(method).append("() : ");
  for (char c : text) {
    switch (c) {
      case '<': entry += "&lt;"; break;
      case '>': entry += "&gt;"; break;
      case '&': entry += "&amp;"; break;
      default: entry += c;
    }
  }
  entry += "<BR>";
  // Keep room for the note and the closing tags.
  if (written_ + entry.size() + kCapped.size() + kTail.size() > cap_) {
    full_ = true;
    Write(kCapped);
  } else {
    Write(entry);
  }
  std::fflush(out_);
}

void TraceLog::Close() {
  if (out_) {
    Write(kTail);
    std::fclose(out_);
    out_ = nullptr;
  }
}

TraceLog& Trace() {
  // Destroyed at process exit, which writes the closing tags.
  static TraceLog log;
  static const bool configured = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (auto path = TraceLog::PathFromSetting(std::getenv("GLIMWRIGHT_TRACE"), exe)) {
      log.Enable(*path);
    }
    return true;
  }();
  (void)configured;
  return log;
}

}  // namespace gw::shell
