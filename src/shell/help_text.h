#pragma once
// What `glimwright --help` prints: the run modes, the environment variables the saver reads
// and the files it uses. The entries are kept as data so that a manual page can be made from
// the same source as the help text.
#include <span>
#include <string>
#include <string_view>

namespace gw::shell {

struct HelpEntry {
  std::string_view term;         // "/t", "XSCREENSAVER_WINDOW", a file path
  std::string_view description;  // one sentence or two
};

struct HelpSection {
  std::string_view title;
  std::span<const HelpEntry> entries;
};

// One line: "glimwright - ..." without the program name's path.
std::string_view HelpSummary();
// The usage line and the sections, in the order they are printed.
std::string_view HelpUsage();
std::span<const HelpSection> HelpSections();

// The whole help text, each entry's description wrapped beside its term.
std::string HelpText();

// Whether the arguments ask for the help: the first argument is "--help" or "-h". (Every
// other switch, long or not, is read by the screensaver command-line grammar.)
bool IsHelpRequest(int argc, const char* const* argv);

}  // namespace gw::shell
