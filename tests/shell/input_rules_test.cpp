/*
 * Checks how InputRules turns an event into an action in each saver mode. It covers a table of
 * single events, system commands that are swallowed only in full screen, and a count of changed
 * mouse positions that interrupts on the sixth. It also checks the gate that decides whether an
 * interrupt may end the saver.
 */
#include <gtest/gtest.h>

#include "shell/input_rules.h"

namespace gw::shell {
namespace {

// Builds an event of one kind at x, y. Every other field keeps its SaverEvent default, and the
// last system-command check expects that default command to pass through.
SaverEvent Ev(EventKind kind, int x = 0, int y = 0) {
  SaverEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

TEST(InputRules, EventTable) {
  struct Case {
    SaverMode mode;
    EventKind kind;
    InputAction expected;
  };
  // In full screen, keys, buttons, losing focus and a power-suspend query interrupt, while a close
  // request is swallowed. Windowed mode passes the same input on and ends the saver only on close
  // or destroy, as preview does.
  const Case cases[] = {
      {SaverMode::FullScreen, EventKind::KeyDown, InputAction::Interrupt},
      {SaverMode::FullScreen, EventKind::ButtonDown, InputAction::Interrupt},
      {SaverMode::FullScreen, EventKind::Deactivate, InputAction::Interrupt},
      {SaverMode::FullScreen, EventKind::Activate, InputAction::Default},
      {SaverMode::FullScreen, EventKind::CloseRequest, InputAction::Swallow},
      {SaverMode::FullScreen, EventKind::Destroyed, InputAction::Default},
      {SaverMode::FullScreen, EventKind::PowerSuspendQuery, InputAction::Interrupt},
      {SaverMode::Windowed, EventKind::KeyDown, InputAction::Default},
      {SaverMode::Windowed, EventKind::ButtonDown, InputAction::Default},
      {SaverMode::Windowed, EventKind::Deactivate, InputAction::Default},
      {SaverMode::Windowed, EventKind::CloseRequest, InputAction::EndSaver},
      {SaverMode::Windowed, EventKind::Destroyed, InputAction::EndSaver},
      {SaverMode::Preview, EventKind::KeyDown, InputAction::Interrupt},  // InterruptSaver ignores it
      {SaverMode::Preview, EventKind::Destroyed, InputAction::EndSaver},
      {SaverMode::Preview, EventKind::CloseRequest, InputAction::EndSaver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << "/" << static_cast<int>(c.kind));
    // A fresh InputRules for each row, so no mouse count carries from one case into the next.
    InputRules rules;
    EXPECT_EQ(rules.Handle(c.mode, Ev(c.kind)), c.expected);
  }
}

TEST(InputRules, SystemCommandsSwallowedOnlyInFullScreen) {
  for (SysCommand cmd : {SysCommand::Close, SysCommand::NextWindow, SysCommand::PrevWindow, SysCommand::ScreenSave}) {
    SaverEvent e = Ev(EventKind::SysCommand);
    e.command = cmd;
    InputRules rules;
    EXPECT_EQ(rules.Handle(SaverMode::FullScreen, e), InputAction::Swallow);
    EXPECT_EQ(rules.Handle(SaverMode::Windowed, e), InputAction::Default);
  }
  SaverEvent other = Ev(EventKind::SysCommand);
  InputRules rules;
  EXPECT_EQ(rules.Handle(SaverMode::FullScreen, other), InputAction::Default);
}

TEST(InputRules, SixthChangedMousePositionInterrupts) {
  InputRules rules;
  // Repeating a position never counts, however often.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, 5, 5)), InputAction::Default);
  EXPECT_EQ(rules.mouseMoves(), 1u);
  // Each new x is sent twice and the repeat adds nothing. After the first position (count 1), four
  // new ones bring the count to 5, and the next change, in y only, is the sixth and interrupts.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, 5 + i, 5)), InputAction::Default);
    EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, 5 + i, 5)), InputAction::Default);
  }
  EXPECT_EQ(rules.mouseMoves(), 5u);
  // Only y changes: still a changed position.
  EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, 9, 6)), InputAction::Interrupt);
}

// A first position of -1, -1 is not counted, while any other first position, such as 5, 5 above,
// counts as 1.
TEST(InputRules, FirstMoveToMinusOneDoesNotCount) {
  InputRules rules;
  EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, -1, -1)), InputAction::Default);
  EXPECT_EQ(rules.mouseMoves(), 0u);
}

TEST(InputRules, WindowedModeNeverCountsMouseMoves) {
  InputRules rules;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rules.Handle(SaverMode::Windowed, Ev(EventKind::MouseMove, i, i)), InputAction::Default);
  EXPECT_EQ(rules.mouseMoves(), 0u);
}

TEST(InputRules, ResetStartsTheCountAgain) {
  InputRules rules;
  // Five positions leave the count one short of interrupting. After the reset, five more only
  // rebuild it, and the sixth, at x 99, interrupts.
  for (int i = 0; i < 5; ++i) rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, i, 0));
  rules.ResetMouseMoves();
  for (int i = 10; i < 15; ++i) EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, i, 0)), InputAction::Default);
  EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::MouseMove, 99, 0)), InputAction::Interrupt);
}

// An interrupt may end the saver in windowed or full-screen mode unless the second argument is
// true. Preview and configure modes never allow it.
TEST(InputRules, InterruptGate) {
  EXPECT_TRUE(InterruptAllowed(SaverMode::Windowed, false));
  EXPECT_TRUE(InterruptAllowed(SaverMode::FullScreen, false));
  EXPECT_FALSE(InterruptAllowed(SaverMode::FullScreen, true));
  EXPECT_FALSE(InterruptAllowed(SaverMode::Preview, false));
  EXPECT_FALSE(InterruptAllowed(SaverMode::Configure, false));
}

// With the third argument true, the power-suspend query gives Default instead of the Interrupt the
// table expects.
TEST(InputRules, PowerSuspendWithPasswordCheckDoesNotInterrupt) {
  InputRules rules;
  EXPECT_EQ(rules.Handle(SaverMode::FullScreen, Ev(EventKind::PowerSuspendQuery), true), InputAction::Default);
}

}  // namespace
}  // namespace gw::shell
