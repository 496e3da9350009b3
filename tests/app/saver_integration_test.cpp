// The saver executable under a real X server. Each test starts the program, watches its
// trace log to see frames being rendered, ends it the way a user or host would, and checks
// how it ended.
#include <gtest/gtest.h>
// Xlib after gtest: its macros (None, Bool, Status...) would break gtest's headers.
#include <X11/Xlib.h>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

class SaverProcess {
 public:
  SaverProcess(std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = std::move(env);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~SaverProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` for the process to end; true with its status when it did.
  bool Wait(double seconds, int* status) {
    const double end = Now() + seconds;
    while (Now() < end) {
      pid_t r = waitpid(pid_, status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        return true;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

struct SaverTest : ::testing::Test {
  Display* x = nullptr;
  fs::path dir;
  fs::path trace;
  std::string exe;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (scripts/test.sh starts Xvfb)";
    // A busy server may refuse a connection for a moment.
    for (int i = 0; i < 50 && !x; ++i) {
      x = XOpenDisplay(nullptr);
      if (!x) usleep(100000);
    }
    ASSERT_NE(x, nullptr) << "DISPLAY is set but the X server cannot be opened";
    exe = GW_SAVER_EXE;
    ASSERT_TRUE(fs::exists(exe)) << exe;
    char tmpl[] = "/tmp/gw_saver_it.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    trace = dir / "trace.html";
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::vector<std::string> Env(std::vector<std::string> extra = {}) {
    extra.push_back("GLIMWRIGHT_TRACE=" + trace.string());
    extra.push_back("GLIMWRIGHT_CONFIG_DIR=" + (dir / "config").string());
    return extra;
  }

  // Waits until the trace shows `frames` rendered frames.
  bool WaitForFrames(size_t frames, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      if (Count(Slurp(trace), "Render3DEnvironment") >= frames) return true;
      usleep(20000);
    }
    return false;
  }

  Window MakeHostWindow(int w, int h) {
    Window win = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, w, h, 0, 0, 0x336699);
    XMapWindow(x, win);
    XSync(x, False);
    return win;
  }

  std::vector<Window> Children(Window parent) {
    Window root = 0, par = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(x, parent, &root, &par, &kids, &n)) {
      out.assign(kids, kids + n);
      if (kids) XFree(kids);
    }
    return out;
  }

  // The top-level window titled `title`, searched for up to `seconds`.
  Window FindWindowTitled(const std::string& title, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      for (Window w : Children(DefaultRootWindow(x))) {
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name) {
          bool match = title == name;
          XFree(name);
          if (match) return w;
        }
      }
      usleep(20000);
    }
    return 0;
  }
};

TEST_F(SaverTest, WindowedTestModeRendersAndEndsOnClose) {
  SaverProcess saver({exe, "/t"}, Env());
  ASSERT_TRUE(saver.started());
  Window w = FindWindowTitled("Glimwright", 30);
  ASSERT_NE(w, 0u) << "no test window";
  XWindowAttributes attrs{};
  XGetWindowAttributes(x, w, &attrs);
  EXPECT_EQ(attrs.width, 600);
  EXPECT_EQ(attrs.height, 400);
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);

  // Input does not end the test mode: a synthetic key press reaches the window, nothing happens.
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.window = w;
  key.xkey.root = DefaultRootWindow(x);
  key.xkey.keycode = XKeysymToKeycode(x, 'a');
  key.xkey.same_screen = True;
  XSendEvent(x, w, True, KeyPressMask, &key);
  XFlush(x);
  int status = 0;
  EXPECT_FALSE(saver.Wait(0.5, &status));

  // The window manager's close: WM_DELETE_WINDOW.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &close);
  XFlush(x);
  ASSERT_TRUE(saver.Wait(30, &status)) << "the saver did not end after the close";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = Slurp(trace);
  EXPECT_TRUE(log.starts_with("<HTML><BODY>"));
  EXPECT_NE(log.find("CD3DScreensaver::Run() : FINISH<BR>"), std::string::npos);
  EXPECT_TRUE(log.ends_with("</BODY></HTML>"));
}

TEST_F(SaverTest, PreviewRunsInsideTheGivenWindowAndEndsWithIt) {
  Window host = MakeHostWindow(320, 240);
  SaverProcess saver({exe, "/p", std::to_string(host)}, Env());
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);
  std::vector<Window> kids = Children(host);
  ASSERT_EQ(kids.size(), 1u) << "the preview is one child window of the host's";
  XWindowAttributes attrs{};
  XGetWindowAttributes(x, kids[0], &attrs);
  EXPECT_EQ(attrs.width, 320);
  EXPECT_EQ(attrs.height, 240);
  EXPECT_EQ(attrs.map_state, IsViewable);

  // A preview ignores input; it ends when the host's window goes.
  int status = 0;
  EXPECT_FALSE(saver.Wait(0.3, &status));
  XDestroyWindow(x, host);
  XSync(x, False);
  ASSERT_TRUE(saver.Wait(30, &status)) << "the preview did not end with its window";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaverTest, ScreenLockerWindowAndSigterm) {
  Window host = MakeHostWindow(400, 300);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", host);
  // The host's arguments would mean "do nothing"; its window wins.
  SaverProcess saver({exe, "-root"}, Env({std::string("XSCREENSAVER_WINDOW=") + id}));
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);
  EXPECT_TRUE(Children(host).empty()) << "drawn into the host's window itself";
  const double sent = Now();
  kill(saver.pid(), SIGTERM);
  int status = 0;
  ASSERT_TRUE(saver.Wait(1.0, &status)) << "still running one second after SIGTERM";
  EXPECT_LT(Now() - sent, 1.0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Slurp(trace).ends_with("</BODY></HTML>"));
}

TEST_F(SaverTest, MissingHostWindowEndsWithAnError) {
  SaverProcess saver({exe, "-root"}, Env({"XSCREENSAVER_WINDOW=0x7ffffff0"}));
  ASSERT_TRUE(saver.started());
  int status = 0;
  ASSERT_TRUE(saver.Wait(60, &status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(Slurp(trace).find("DisplayErrorMsg() : There was an unspecified problem"), std::string::npos);
}

}  // namespace
