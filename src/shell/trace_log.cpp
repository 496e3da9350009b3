#include "shell/trace_log.h"

#include <cstdlib>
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
    out_ = std::fopen(file_.c_str(), "wbe");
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
