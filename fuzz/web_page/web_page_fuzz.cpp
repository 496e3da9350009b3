// Whatever address reaches OpenWebPage, the browser starts only for an http or https
// address of plain address characters, as xdg-open's one argument, byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/web_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::string>> started;
  gw::settings::WebPageLauncher launcher;
  launcher.spawn = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  launcher.underScreenLocker = [] { return false; };
  const bool opened = gw::settings::OpenWebPage(url, launcher);
  if (opened != gw::settings::IsWebUrl(url)) std::abort();
  if (!opened) {
    if (!started.empty()) std::abort();
    return 0;
  }
  if (started.size() != 1 || started[0] != std::vector<std::string>{"xdg-open", url}) std::abort();
  if (url.size() > gw::settings::kMaxUrlBytes) std::abort();
  std::string folded;
  for (char c : url.substr(0, 8)) folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (folded.rfind("http://", 0) != 0 && folded.rfind("https://", 0) != 0) std::abort();
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '`' || c == '<' || c == '>') std::abort();
  }
  return 0;
}
