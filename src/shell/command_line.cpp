/*
 * Turns a screensaver command line into a mode and an optional parent window, builds such a line
 * from argv, and parses a window id from an environment value. ReadCommandLine skips the program
 * name, either quoted or up to the first blank. It then finds the first '/' or '-' and switches on
 * the case-folded letter that follows; only c, p and a read a window number. CommandLineFromArgs
 * quotes argv[0], so the quoted branch skips a name that contains blanks.
 */
#include "shell/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "base/ds_string.h"

namespace gw::shell {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Skips every non-digit, then reads a decimal number. X11 window ids fit in 32 bits; a
// longer number is not a window and gives none.
WindowHandle ReadWindowNumber(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && !IsDigit(s[i])) ++i;
  uint64_t value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - u'0');
    // Checking after each digit keeps the value below 10 × 2^32 + 9, so uint64_t cannot overflow.
    if (value > 0xFFFFFFFFu) return 0;
  }
  return value;
}

}  // namespace

CommandLine ReadCommandLine(std::u16string_view line) {
  size_t i = 0;
  // An unclosed quote makes the whole line the name, which gives Configure.
  if (!line.empty() && line[0] == u'"') {
    size_t close = line.find(u'"', 1);
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    size_t blank = line.find(u' ');
    i = blank == std::u16string_view::npos ? line.size() : blank + 1;
  }
  // "\"saver\" /p 4194311" finds the '/', reads the letter 'p', and parses " 4194311" as the
  // window.
  size_t sw = line.find_first_of(u"/-", i);
  if (sw == std::u16string_view::npos) return {SaverMode::Configure, 0};
  std::u16string_view rest = line.substr(sw + 1);
  char16_t letter = rest.empty() ? u'\0' : rest[0];
  if (letter >= u'A' && letter <= u'Z') letter = static_cast<char16_t>(letter - u'A' + u'a');
  std::u16string_view after = rest.empty() ? rest : rest.substr(1);
  switch (letter) {
    case u'c': return {SaverMode::Configure, ReadWindowNumber(after)};
    case u'p': return {SaverMode::Preview, ReadWindowNumber(after)};
    case u'a': return {SaverMode::PasswordChange, ReadWindowNumber(after)};
    case u't': return {SaverMode::Windowed, 0};
    case u'r': return {SaverMode::NoOp, 0};
    case u'n': return {SaverMode::InfoDialog, 0};
    // Covers 's', any unknown letter, and a switch character at the very end of the line.
    default: return {SaverMode::FullScreen, 0};
  }
}

std::u16string CommandLineFromArgs(int argc, const char* const* argv) {
  std::u16string line = u"\"";
  if (argc > 0 && argv[0]) {
    // A quote inside the name would end the quoted name early: drop it.
    for (char16_t c : FromUtf8(argv[0])) {
      if (c != u'"') line += c;
    }
  }
  line += u'"';
  for (int i = 1; i < argc; ++i) {
    line += u' ';
    line += FromUtf8(argv[i] ? argv[i] : "");
  }
  return line;
}

std::optional<WindowHandle> HostWindowFromEnvironment(const char* value) {
  if (!value || !*value) return std::nullopt;
  // Digits only after an optional 0x: strtoull would also take blanks and signs.
  const char* digits = value;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits += 2;
    base = 16;
  }
  // "0x" alone has no digits and gives nothing.
  if (!*digits) return std::nullopt;
  for (const char* p = digits; *p; ++p) {
    bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(*p)) != 0 : (*p >= '0' && *p <= '9');
    if (!ok) return std::nullopt;
  }
  // errno is cleared so that an ERANGE from this call can be detected. Zero, and values that do
  // not fit in 32 bits, are rejected.
  errno = 0;
  char* end = nullptr;
  unsigned long long id = std::strtoull(digits, &end, base);
  if (errno != 0 || *end != '\0' || id == 0 || id > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<WindowHandle>(id);
}

}  // namespace gw::shell
