/*
 * Builds the help text from three constant tables of term and description pairs, grouped into
 * sections that HelpSections exposes and HelpText walks in order. HelpText writes the summary and
 * usage lines, then for each section its title and each entry with the term indented by two
 * columns and the description wrapped by AppendWrapped from column 26 to a line width of 79.
 * IsHelpRequest is separate from the text and looks only at the first argument.
 */
#include "shell/help_text.h"

#include <cstring>

namespace gw::shell {

namespace {

constexpr HelpEntry kModes[] = {
    {"/s", "Run the screen saver full screen (also any other letter, and -root)."},
    {"/t", "Run in a test window; closing the window ends it."},
    {"/p <window>", "Preview inside the X window of that decimal id."},
    {"/c", "Show the settings dialog (also with no switch at all)."},
    {"/a <window>", "Change the password (nothing to do on this system)."},
    {"/n", "The information mode (shows nothing)."},
    {"/r", "Do nothing and end at once."},
    {"-h, --help", "Print this help and end."},
};

constexpr HelpEntry kEnvironment[] = {
    {"XSCREENSAVER_WINDOW",
     "The X window (decimal, or hexadecimal with 0x) a screen locker wants the saver drawn into. When set, "
     "the saver runs in that window, whatever the switches say, until it receives SIGTERM."},
    {"GLIMWRIGHT_CONFIG_DIR", "The folder of settings.conf, instead of $XDG_CONFIG_HOME/glimwright."},
    {"XDG_CONFIG_HOME", "The base folder of the settings (default ~/.config)."},
    {"GLIMWRIGHT_TRACE",
     "The trace log: 1 writes it beside the executable (its path with .html appended), any other value is "
     "the log's path; unset or 0 writes none."},
    {"DISPLAY", "The X display to draw on (XWayland under Wayland)."},
    {"TMPDIR", "Where a music file that cannot play from memory is copied while it plays (default /tmp)."},
};

constexpr HelpEntry kFiles[] = {
    {"$XDG_CONFIG_HOME/glimwright/settings.conf",
     "The preferences: sound volume, balance and mute, picture position, whether every screen plays, and the "
     "display settings of each screen."},
    {"<executable>.html", "The trace log, when GLIMWRIGHT_TRACE is 1."},
    {"$TMPDIR/glimwright-audio-*/", "Temporary copies of music files that cannot play from memory, removed when the saver ends."},
};

constexpr HelpSection kSections[] = {
    {"Modes ('-' works as '/', letters in either case)", kModes},
    {"Environment", kEnvironment},
    {"Files", kFiles},
};

constexpr size_t kTermColumn = 2, kTextColumn = 26, kLineWidth = 79;

// Appends `text` wrapped at word boundaries, every line starting at kTextColumn.
void AppendWrapped(std::string& out, std::string_view text) {
  // The caller has already moved the output to kTextColumn, by padding or by a new line and
  // indent, so counting starts there.
  size_t column = kTextColumn;
  bool first = true;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The first word of a line is never checked, so a word too long for the room left still goes
    // on a line of its own and can run past kLineWidth rather than leave an empty line.
    if (!first && column + 1 + word.size() > kLineWidth) {
      out += '\n';
      out.append(kTextColumn, ' ');
      column = kTextColumn;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
    // Two spaces in a row give an empty word, which still adds its separating space, so runs of
    // spaces are kept.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  // Each description ends its own line, so the next entry or section title starts fresh.
  out += '\n';
}

}  // namespace

std::string_view HelpSummary() { return "glimwright - plays an animated slideshow as a screen saver"; }

std::string_view HelpUsage() { return "Usage: glimwright [/s | /t | /p <window> | /c | /a <window> | /n | /r | --help]"; }

std::span<const HelpSection> HelpSections() { return kSections; }

std::string HelpText() {
  std::string out;
  out.append(HelpSummary()).append("\n\n").append(HelpUsage()).append("\n");
  for (const HelpSection& section : kSections) {
    out.append("\n").append(section.title).append(":\n");
    for (const HelpEntry& entry : section.entries) {
      out.append(kTermColumn, ' ').append(entry.term);
      const size_t used = kTermColumn + entry.term.size();
      // The term's own width decides: "XSCREENSAVER_WINDOW" (19 characters) reaches column 21, 21
      // + 2 is not above 26, so five spaces pad it, while a file path longer than 22 characters
      // puts its description on the next line at column 26.
      if (used + 2 > kTextColumn) {
        out += '\n';
        out.append(kTextColumn, ' ');
      } else {
        out.append(kTextColumn - used, ' ');
      }
      AppendWrapped(out, entry.description);
    }
  }
  return out;
}

bool IsHelpRequest(int argc, const char* const* argv) {
  // Only argv[1] is looked at, so a help switch after another switch is not a help request; a
  // missing or null first argument is not one either.
  if (argc < 2 || argv[1] == nullptr) return false;
  return std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
}

}  // namespace gw::shell
