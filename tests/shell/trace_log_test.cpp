#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "shell/trace_log.h"

namespace gw::shell {
namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TraceLog, SettingChoosesTheFile) {
  EXPECT_EQ(TraceLog::PathFromSetting(nullptr, "/x/saver"), std::nullopt);
  EXPECT_EQ(TraceLog::PathFromSetting("", "/x/saver"), std::nullopt);
  EXPECT_EQ(TraceLog::PathFromSetting("0", "/x/saver"), std::nullopt);
  EXPECT_EQ(TraceLog::PathFromSetting("1", "/x/saver.scr"), std::filesystem::path("/x/saver.scr.html"));
  EXPECT_EQ(TraceLog::PathFromSetting("/tmp/t.html", "/x/saver"), std::filesystem::path("/tmp/t.html"));
}

TEST(TraceLog, EntriesInHtmlFormFlushedAndClosed) {
  auto path = std::filesystem::temp_directory_path() / ("gw_trace_" + std::to_string(getpid()) + ".html");
  {
    TraceLog log(path);
    log.Trace("CD3DScreensaver::Run", "START");
    // Flushed after every entry: readable while the log is open.
    EXPECT_EQ(Slurp(path),
              "<HTML><BODY><style>body { background-color: white; color: black; font-family: arial; "
              "font-size: 11}</style>CD3DScreensaver::Run() : START<BR>");
    log.Trace("CD3DScreensaver::DisplayErrorMsg", "a<b & c>");
  }
  std::string text = Slurp(path);
  EXPECT_NE(text.find("CD3DScreensaver::DisplayErrorMsg() : a&lt;b &amp; c&gt;<BR></BODY></HTML>"),
            std::string::npos);
  std::filesystem::remove(path);
}

TEST(TraceLog, StopsAtTheSizeCap) {
  auto path = std::filesystem::temp_directory_path() / ("gw_trace_cap_" + std::to_string(getpid()) + ".html");
  {
    TraceLog log(path, 4096);
    for (int i = 0; i < 10000; ++i) log.Trace("CD3DScreensaver::DoSaver", "PeekMessage");
  }
  std::string text = Slurp(path);
  EXPECT_LE(text.size(), 4096u);
  EXPECT_NE(text.find("size limit"), std::string::npos);
  EXPECT_TRUE(text.ends_with("</BODY></HTML>"));
  std::filesystem::remove(path);
}

TEST(TraceLog, OffOrUnopenableIsSilent) {
  TraceLog off;
  off.Trace("X", "y");
  EXPECT_EQ(off.bytesWritten(), 0u);
  TraceLog bad("/nonexistent-dir/for/sure/t.html");
  bad.Trace("X", "y");
  EXPECT_EQ(bad.bytesWritten(), 0u);
}

// The log writes only into a regular file of its own: a link is not followed (the file it
// points at stays as it was), a FIFO does not block the program, a device is not written;
// each says why on stderr and the program goes on with a silent log.
TEST(TraceLog, RefusesLinksFifosAndDevices) {
  const auto dir = std::filesystem::temp_directory_path() / ("gw_trace_refuse_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "precious") << "keep me";
  }
  std::filesystem::create_symlink(dir / "precious", dir / "link.html");
  ASSERT_EQ(mkfifo((dir / "fifo.html").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    const char* why;
  };
  for (const Case& c : {Case{dir / "link.html", "symbolic link"}, Case{dir / "fifo.html", ""},
                        Case{"/dev/null", "not a regular file"}, Case{dir, ""}}) {
    testing::internal::CaptureStderr();
    {
      TraceLog log(c.file);
      log.Trace("CD3DScreensaver::Run", "START");
      EXPECT_EQ(log.bytesWritten(), 0u) << c.file;
      log.Trace("CD3DScreensaver::Run", "again");  // tried once only
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("trace log \"" + c.file.string() + "\" not written"), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(err.find("not written", err.find("not written") + 1), std::string::npos) << err;
  }
  EXPECT_EQ(Slurp(dir / "precious"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.html"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.html"));

  // A regular file behind no link is still truncated and written.
  {
    std::ofstream(dir / "old.html") << std::string(10000, 'x');
  }
  {
    TraceLog log(dir / "old.html");
    log.Trace("X", "y");
  }
  EXPECT_EQ(Slurp(dir / "old.html").find('x'), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gw::shell
