/*
 * Checks an address, declines under a screen locker, and starts xdg-open through posix_spawnp,
 * reaping it on a detached thread.
 */
#include "app/settings/web_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace gw::settings {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The unreserved and reserved characters of an address (RFC 3986), '%' checked apart.
bool IsAddressChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The '\0' test is needed because strchr finds the string's own terminator.
  return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  if (url.size() > kMaxUrlBytes) return false;
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  const size_t hostEnd = rest.find_first_of("/?#");
  if (hostEnd == 0 || rest.empty()) return false;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%') {
      if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])) return false;
      i += 2;
    } else if (!IsAddressChar(url[i])) {
      return false;
    }
  }
  return true;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers point into argv's strings, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // Nothing to read from us, and none of our files (the settings store, the X connection).
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Closes every descriptor from 3 up in the child; older C libraries skip this step.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // xdg-open may run as long as the browser does; reap it without making the dialog wait.
  std::thread([pid] {
    int status = 0;
    // Waits until the child ends, retrying when a signal interrupts, so it does not stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool RunsUnderScreenLocker() {
  const char* host = std::getenv("XSCREENSAVER_WINDOW");
  return host != nullptr && host[0] != '\0';
}

bool OpenWebPage(std::string_view url, const WebPageLauncher& launcher) {
  if (!IsWebUrl(url)) return false;
  // A launcher without a locker check is treated as running under a locker.
  if (!launcher.underScreenLocker || launcher.underScreenLocker()) return false;
  if (!launcher.spawn) return false;
  return launcher.spawn({"xdg-open", std::string(url)});
}

}  // namespace gw::settings
