// Opening the web page: which addresses reach the browser, the argument vector it gets, the
// screen-locker refusal, and a real start that passes the argument untouched by any shell.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/settings/web_page.h"
#include "temp_store.h"

namespace gw::settings {
namespace {

// Only http and https pass, in either case, with a host and only address characters; the
// embedded-zero case is built with length 29 (27 for the address, then the zero and "x") so the
// string keeps the bytes after the zero.
TEST(WebPage, OnlyHttpAndHttpsAddressesOfAddressCharacters) {
  const struct {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://glimwright.example/", true},
      {"http://glimwright.example", true},
      {"HTTPS://Glimwright.Example/a/b?c=d&e=%2F#top", true},
      {std::string(kWebsiteUrl), true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://glimwright.example/", false},
      {"mailto:someone@glimwright.example", false},
      {"glimwright.example", false},
      {" https://glimwright.example/", false},
      {"-https://glimwright.example/", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"https://?q", false},
      {"https://glimwright.example/a b", false},
      {"https://glimwright.example/\"x", false},
      {"https://glimwright.example/`id`", false},
      {"https://glimwright.example/\n", false},
      {std::string("https://glimwright.example/\0x", 29), false},
      {"https://glimwright.example/\xC3\xA9", false},
      {"https://glimwright.example/%zz", false},
      {"https://glimwright.example/%2", false},
      {"https://glimwright.example/" + std::string(kMaxUrlBytes, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.ok) << c.url;
}

TEST(WebPage, StartsXdgOpenWithTheAddressAsItsOneArgument) {
  // The recorded spawn starts no process, and the screen-locker check is forced to false, so only
  // the address decides.
  std::vector<std::vector<std::string>> started;
  WebPageLauncher launcher;
  launcher.spawn = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  launcher.underScreenLocker = [] { return false; };
  // The https address carries "$(id)", "&" and ";", which must arrive unchanged as the second
  // element of the argument vector.
  const std::string https = "https://glimwright.example/?a=1&b=$(id);x", http = "http://glimwright.example/";
  EXPECT_TRUE(OpenWebPage(https, launcher));
  EXPECT_TRUE(OpenWebPage(http, launcher));
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd", launcher));
  EXPECT_FALSE(OpenWebPage("javascript:alert(document.cookie)", launcher));
  // Only the two accepted addresses reach spawn; the rejected ones never call it.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", https}));
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", http}));

  // A spawn that fails makes OpenWebPage return false.
  launcher.spawn = [](const std::vector<std::string>&) { return false; };  // not installed
  EXPECT_FALSE(OpenWebPage(http, launcher));
}

TEST(WebPage, NothingStartsUnderAScreenLocker) {
  int spawns = 0;
  WebPageLauncher launcher;
  launcher.spawn = [&](const std::vector<std::string>&) {
    ++spawns;
    return true;
  };
  launcher.underScreenLocker = [] { return true; };
  // With the screen-locker check answering true, OpenWebPage refuses before spawn is called, as
  // the zero count below shows.
  EXPECT_FALSE(OpenWebPage(kWebsiteUrl, launcher));
  EXPECT_EQ(spawns, 0);

  // The default check reads the variable the lockers set, whatever its value.
  unsetenv("XSCREENSAVER_WINDOW");
  EXPECT_FALSE(RunsUnderScreenLocker());
  for (const char* value : {"0x2a00007", "44040199", "junk"}) {
    setenv("XSCREENSAVER_WINDOW", value, 1);
    EXPECT_TRUE(RunsUnderScreenLocker()) << value;
    // Braced initialization sets only spawn and leaves the screen-locker check at its default, so
    // the variable set just above decides.
    EXPECT_FALSE(OpenWebPage(kWebsiteUrl, WebPageLauncher{launcher.spawn}));
  }
  // The variable is removed again so later tests in the same process do not see it.
  unsetenv("XSCREENSAVER_WINDOW");
  EXPECT_EQ(spawns, 0);
}

TEST(WebPage, ARealStartPassesTheArgumentAsIsAndFailsForAMissingProgram) {
  testing::TempStore t;
  // Characters a shell would act on: a started shell would make other files or none.
  const std::filesystem::path target = t.dir / "a;b $(x) 'c'";
  // touch gets the path as one argument; if a shell had read it, the ";", "$(x)" and quotes would
  // have produced a different file name or none.
  ASSERT_TRUE(SpawnDetached({"touch", target.string()}));
  // The child runs detached, so the test polls up to 200 times at 10 ms each, about two seconds,
  // for the file to appear.
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  // A program that cannot be found and an empty argument vector both make SpawnDetached return
  // false.
  EXPECT_FALSE(SpawnDetached({"glimwright-no-such-program-here"}));
  EXPECT_FALSE(SpawnDetached({}));
}

}  // namespace
}  // namespace gw::settings
