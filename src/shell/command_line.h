#pragma once
// The screensaver command-line grammar: "/c[:n]", "/p n", "/a n", "/s", "/t", "/r", "/n",
// with '-' as well as '/', after the program name. On Linux the host window of a preview is
// an X11 window id given in decimal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform_types.h"
#include "shell/saver_mode.h"

namespace gw::shell {

struct CommandLine {
  SaverMode mode = SaverMode::Configure;
  WindowHandle parentWindow = 0;
  bool operator==(const CommandLine&) const = default;
};

// Parses a whole command line, program name first.
CommandLine ReadCommandLine(std::u16string_view line);

// Joins argv into one command line: the program name in double quotes, then the arguments
// separated by blanks.
std::u16string CommandLineFromArgs(int argc, const char* const* argv);

// The window named by XSCREENSAVER_WINDOW: "0x2a00007" or "44040199". Nothing for an
// absent, empty, malformed or zero value.
std::optional<WindowHandle> HostWindowFromEnvironment(const char* value);

}  // namespace gw::shell
