#pragma once
// Opening a web page in the user's browser: `xdg-open` started with the address as its one
// argument (no shell in between), for http and https addresses only, and never while the
// saver runs inside a screen locker (a browser there would sit behind the lock, or worse,
// give whoever stands at the locked machine a way out of it).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::settings {

// The product's web page, opened by the settings dialog's "Website" button.
inline constexpr std::string_view kWebsiteUrl =
    "https://glimwright.example/"
    "?utm_source=screensaver&utm_medium=website&utm_campaign=customer_content&utm_nooverride=1";

// Longest address handed to a browser.
inline constexpr size_t kMaxUrlBytes = 2048;

// Whether `url` is an http or https address with a host, made only of the characters an
// address may hold (no blanks, quotes or control characters; '%' followed by two hex digits).
bool IsWebUrl(std::string_view url);

// Starts argv[0] (looked up in PATH) with the given arguments, detached: the child is reaped
// in the background. False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// Whether a screen locker hosts the saver: XSCREENSAVER_WINDOW is set (even to a value the
// shell would not accept as a window, to err on the side of the lock).
bool RunsUnderScreenLocker();

struct WebPageLauncher {
  std::function<bool(const std::vector<std::string>& argv)> spawn = SpawnDetached;
  std::function<bool()> underScreenLocker = RunsUnderScreenLocker;
};

// Starts `xdg-open <url>`; false, without starting anything, for an address IsWebUrl refuses
// or under a screen locker, and false when the program could not be started.
bool OpenWebPage(std::string_view url, const WebPageLauncher& launcher = {});

}  // namespace gw::settings
