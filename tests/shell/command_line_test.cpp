/*
 * Tests the screen-saver command-line parser. It checks which switch selects which SaverMode, how
 * the window number after the switch is read, and how the program name is skipped first. It also
 * checks how argv is joined into one line with the program name quoted, and how a host window id
 * is read from an environment string.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace gw::shell {
namespace {

// One table row: the full command line, followed by the mode and parent window expected from it.
struct Case {
  const char16_t* line;
  SaverMode mode;
  WindowHandle parent;
};

TEST(ReadCommandLine, Grammar) {
  // Switches may start with '/' or '-' and are matched without regard to case. The number after a
  // switch is built from the digits that follow it. A line without a switch falls back to
  // Configure.
  const Case cases[] = {
      {u"", SaverMode::Configure, 0},
      {u"saver.scr", SaverMode::Configure, 0},
      {u"saver.scr nothing here", SaverMode::Configure, 0},
      {u"saver.scr /", SaverMode::FullScreen, 0},  // switch at the end of the line
      {u"saver.scr -", SaverMode::FullScreen, 0},
      {u"saver.scr /p:1234", SaverMode::Preview, 1234},
      {u"saver.scr /p 1234", SaverMode::Preview, 1234},
      {u"saver.scr -P1234", SaverMode::Preview, 1234},
      {u"saver.scr /p", SaverMode::Preview, 0},
      {u"saver.scr /p window x9z", SaverMode::Preview, 9},  // every non-digit is skipped
      {u"saver.scr /c", SaverMode::Configure, 0},
      {u"saver.scr /c:4660", SaverMode::Configure, 4660},
      {u"saver.scr /C 77", SaverMode::Configure, 77},
      {u"saver.scr /a 5", SaverMode::PasswordChange, 5},
      {u"saver.scr /s", SaverMode::FullScreen, 0},
      {u"saver.scr /x", SaverMode::FullScreen, 0},
      {u"saver.scr -S", SaverMode::FullScreen, 0},
      {u"saver.scr /t", SaverMode::Windowed, 0},
      {u"saver.scr /T 12", SaverMode::Windowed, 0},
      {u"saver.scr /r", SaverMode::NoOp, 0},
      {u"saver.scr -root", SaverMode::NoOp, 0},
      {u"saver.scr /n", SaverMode::InfoDialog, 0},
      // Only the first switch counts.
      {u"saver.scr /t /s", SaverMode::Windowed, 0},
      // The program name is skipped before switches are searched.
      {u"\"C:\\my-savers\\a/b.scr\" /p 42", SaverMode::Preview, 42},
      {u"\"/usr/lib/x-y/glimwright\"", SaverMode::Configure, 0},
      {u"\"unterminated /s", SaverMode::Configure, 0},
      {u"/usr/bin/saver -t", SaverMode::Windowed, 0},
      {u"/s", SaverMode::Configure, 0},  // the whole line is the program name
      // A number too large for a window id gives none.
      {u"saver /p 99999999999999999999", SaverMode::Preview, 0},
      {u"saver /p 4294967295", SaverMode::Preview, 4294967295u},
  };
  for (const Case& c : cases) {
    // Narrows each UTF-16 unit into a char, which is enough for these ASCII-only lines in the
    // trace text.
    SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
    CommandLine cl = ReadCommandLine(c.line);
    EXPECT_EQ(cl.mode, c.mode);
    EXPECT_EQ(cl.parentWindow, c.parent);
  }
}

TEST(ReadCommandLine, FromArgvQuotesTheProgramName) {
  // The quote inside the name is dropped, and the name is wrapped in quotes because it contains a
  // space. The other arguments are joined with single spaces.
  const char* argv[] = {"/opt/my saver/glim\"wright", "-p", "0x10"};
  std::u16string line = CommandLineFromArgs(3, argv);
  EXPECT_EQ(line, u"\"/opt/my saver/glimwright\" -p 0x10");
  // The 'x' is skipped like any non-digit: 0x10 reads as 0, then stops at 'x'.
  EXPECT_EQ(ReadCommandLine(line), (CommandLine{SaverMode::Preview, 0}));
  const char* root[] = {"glimwright", "-root"};
  EXPECT_EQ(ReadCommandLine(CommandLineFromArgs(2, root)).mode, SaverMode::NoOp);
  const char* none[] = {"/usr/libexec/xscreensaver/glimwright"};
  EXPECT_EQ(ReadCommandLine(CommandLineFromArgs(1, none)).mode, SaverMode::Configure);
}

TEST(HostWindowFromEnvironment, HexOrDecimalIds) {
  EXPECT_EQ(HostWindowFromEnvironment("0x2a00007"), 0x2a00007u);
  EXPECT_EQ(HostWindowFromEnvironment("0X2A00007"), 0x2a00007u);
  EXPECT_EQ(HostWindowFromEnvironment("44040199"), 44040199u);
  // Only plain decimal or 0x/0X hex with nothing around it is accepted. Zero, signs, spaces, a bad
  // hex digit, letters and 99999999999, which needs more than 32 bits, all give no id.
  for (const char* bad : {"", "0", "0x", "-5", " 12", "12 ", "0x1g", "abc", "99999999999", "+7"}) {
    EXPECT_EQ(HostWindowFromEnvironment(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(HostWindowFromEnvironment(nullptr), std::nullopt);
}

}  // namespace
}  // namespace gw::shell
