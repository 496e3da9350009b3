#pragma once
// The trace log: an HTML file of entries "Method() : text<BR>". It is written only when
// tracing is switched on (GLIMWRIGHT_TRACE names the file; "1" means the executable's own
// path with ".html" appended), is flushed after every entry, and stops growing at a size
// cap so that a saver running for days cannot fill the disk.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace gw::shell {

class TraceLog {
 public:
  static constexpr size_t kDefaultCapBytes = 4u << 20;

  // Where tracing goes given GLIMWRIGHT_TRACE's value and the executable's path; nothing
  // when tracing is off (unset, empty or "0").
  static std::optional<std::filesystem::path> PathFromSetting(const char* setting,
                                                              const std::filesystem::path& exe);

  TraceLog() = default;
  explicit TraceLog(std::filesystem::path file, size_t capBytes = kDefaultCapBytes) {
    Enable(std::move(file), capBytes);
  }
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Switches tracing on into that file (opened at the first entry).
  void Enable(std::filesystem::path file, size_t capBytes = kDefaultCapBytes);
  // Opens the file on first use (truncating it); a file that cannot be opened, a symbolic
  // link and anything but a regular file (a FIFO, a device) leave the log silent, with one
  // line on stderr saying why. The text is escaped for HTML.
  void Trace(std::string_view method, std::string_view text);
  // Writes the closing tags and closes the file, if it was opened.
  void Close();

  bool enabled() const { return enabled_; }
  size_t bytesWritten() const { return written_; }

 private:
  static std::FILE* Open(const std::filesystem::path& file);
  void Write(std::string_view s);

  std::filesystem::path file_;
  size_t cap_ = kDefaultCapBytes;
  bool enabled_ = false;
  bool opened_ = false;
  bool full_ = false;
  std::FILE* out_ = nullptr;
  size_t written_ = 0;
};

// The process-wide log the shell writes to (off unless GLIMWRIGHT_TRACE is set).
TraceLog& Trace();

}  // namespace gw::shell
