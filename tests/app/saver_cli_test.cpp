// The saver executable started as a user would from a terminal, with no display to reach:
// the help, "/r", and the saver modes that must say what failed and what to do about it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/hresult.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool exited = false;  // ended by itself (not by a signal, not still running)
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SaverCli : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gw_saver_cli.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the saver with `args` in an environment without any display; stdout and stderr
  // are kept. Gives up (killing it) after 30 seconds.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), GW_SAVER_EXE);
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "GLIMWRIGHT_CONFIG_DIR=" + (dir_ / "config").string(),
                                    "GLIMWRIGHT_TRACE=" + (dir_ / "trace.html").string()};
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      if (var.starts_with("DISPLAY=") || var.starts_with("WAYLAND_DISPLAY=") || var.starts_with("XSCREENSAVER_WINDOW=") ||
          var.starts_with("SDL_AUDIODRIVER=") || var.starts_with("GLIMWRIGHT_")) {
        continue;
      }
      env.push_back(var);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    int status = 0;
    for (int waited = 0; waited < 3000; ++waited) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        outcome.exited = WIFEXITED(status);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      usleep(10000);
      if (waited == 2999) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
  }

  fs::path dir_;
};

TEST_F(SaverCli, HelpPrintsModesEnvironmentAndFilesBeforeAnyWindow) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const Outcome o = Run({flag});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 0);
    for (const char* word : {"Usage: glimwright", "/t", "/p <window>", "XSCREENSAVER_WINDOW", "GLIMWRIGHT_CONFIG_DIR",
                             "GLIMWRIGHT_TRACE", "settings.conf"}) {
      EXPECT_NE(o.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(o.err, "");  // no display was needed, none was missed
    EXPECT_FALSE(fs::exists(dir_ / "trace.html"));
  }
}

TEST_F(SaverCli, NoOpModeEndsSilently) {
  for (const char* flag : {"/r", "-R"}) {
    const Outcome o = Run({flag});
    ASSERT_TRUE(o.exited) << flag;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "") << flag;
    EXPECT_EQ(o.err, "") << flag;
  }
}

// Full screen (also from an unknown long option), the test window and the settings dialog
// without a display: the message in this system's terms, then the cause underneath.
TEST_F(SaverCli, NoDisplayPrintsACauseTheUserCanActOn) {
  const std::string message(gw::ErrorMessageFor(gw::kE_NoDirect3D).text);
  for (const char* flag : {"-x", "--bogus", "/t", "/c"}) {
    SCOPED_TRACE(flag);
    const Outcome o = Run({flag});
    ASSERT_TRUE(o.exited) << "crashed or hung: " << o.err;
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("Glimwright: " + message + " (0x82000001)"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Glimwright: cause: SDL could not start its X11 video driver"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("DISPLAY is not set"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Direct3D"), std::string::npos) << o.err;
    // The trace log keeps the same two entries.
    const std::string trace = Slurp(dir_ / "trace.html");
    EXPECT_NE(trace.find("DisplayErrorMsg() : cause: SDL could not start"), std::string::npos) << trace;
  }
}

}  // namespace
