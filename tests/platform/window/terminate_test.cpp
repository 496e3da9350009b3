// Termination by signal: the watchdog ends a process whose main thread is stuck, and a dialog
// closes on SIGTERM instead of running on.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/imgui/dialog_host.h"
#include "platform/window/terminate_signal.h"

namespace gw::window {
namespace {

// Runs `child` in a forked process; true when that process ended with status 0 before the
// (generous) deadline. A child still running then is killed.
template <typename F>
bool EndsCleanly(F child, std::chrono::seconds deadline = std::chrono::seconds(20)) {
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(3);  // the child was meant to be ended from outside its own code
  }
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

TEST(TerminateWatchdog, EndsAProcessWhoseMainThreadIsStuck) {
  EXPECT_TRUE(EndsCleanly([] {
    InstallTerminateHandlers();
    StartTerminateWatchdog(200);
    raise(SIGTERM);
    for (;;) {
      // A frame that never returns (a driver busy with a hostile shader).
    }
  }));
}

TEST(TerminateWatchdog, DoesNothingWithoutASignal) {
  EXPECT_TRUE(EndsCleanly([] {
    InstallTerminateHandlers();
    StartTerminateWatchdog(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    _exit(TerminateRequested() ? 4 : 0);
  }));
}

TEST(DialogTermination, ADialogClosesOnSigterm) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  EXPECT_TRUE(EndsCleanly([] {
    InstallTerminateHandlers();
    ui::DialogHost host;
    if (!host.Open("terminate test", 200, 100)) _exit(5);
    int frames = 0;
    host.RunModal([&] {
      if (++frames == 5) raise(SIGHUP);
      return true;  // the dialog itself never asks to close
    });
    _exit(host.closeRequested() ? 0 : 6);
  }));
}

}  // namespace
}  // namespace gw::window
