/*
 * Checks the command-line help: that it names each mode switch, the environment variables and the
 * files, that every line fits in 79 characters and the text ends in a newline, and that it holds
 * each manual-page section's title. It also checks that only an exact first argument of --help or
 * -h asks for help.
 */
#include <gtest/gtest.h>

#include "shell/help_text.h"

namespace gw::shell {
namespace {

TEST(HelpText, NamesEveryModeTheEnvironmentAndTheFiles) {
  const std::string help = HelpText();
  for (const char* word : {"/s", "/t", "/p <window>", "/c", "/a <window>", "/n", "/r", "--help", "XSCREENSAVER_WINDOW",
                           "GLIMWRIGHT_CONFIG_DIR", "GLIMWRIGHT_TRACE", "settings.conf", ".html"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // Every line fits a terminal of 80 columns.
  size_t start = 0;
  // start is one past the previous newline and end is the next one, so only lines closed by a
  // newline are measured.
  for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start)) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
  EXPECT_EQ(help.back(), '\n');
  // The sections a manual page is made from hold the same entries.
  size_t entries = 0;
  for (const HelpSection& section : HelpSections()) {
    EXPECT_NE(help.find(section.title), std::string::npos);
    entries += section.entries.size();
  }
  EXPECT_GE(entries, 14u);
}

TEST(HelpText, OnlyAFirstArgumentOfHelpOrHAsksForIt) {
  struct Case {
    std::vector<const char*> args;
    bool help;
  } cases[] = {
      {{"glimwright", "--help"}, true}, {{"glimwright", "-h"}, true},       {{"glimwright"}, false},
      {{"glimwright", "/s", "--help"}, false}, {{"glimwright", "--helpme"}, false}, {{"glimwright", "-H"}, false},
      {{"glimwright", "--version"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsHelpRequest(static_cast<int>(c.args.size()), c.args.data()), c.help) << c.args.back();
  }
}

}  // namespace
}  // namespace gw::shell
