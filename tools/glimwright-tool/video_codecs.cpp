// Finding and loading the codec module (video_codecs.h).
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "video_codecs.h"

namespace gw::tool::video {
namespace {

// The one loaded module's codecs, set only by LoadCodecsFrom and returned by every later call.
Codecs* g_codecs = nullptr;

// The running executable's folder, read from /proc/self/exe. It is empty when that link cannot be
// read, and LoadCodecs then looks only at the installed path.
std::filesystem::path OwnFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

std::optional<Container> ContainerForPath(const std::string& path) {
  // An extension counts only when its dot comes after the last slash, so "dir.mp4/video" has none.
  // Letters are lowered in ASCII, so "A.MP4" gives kMp4.
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "mp4") return Container::kMp4;
  if (ext == "webm") return Container::kWebm;
  return std::nullopt;
}

Codecs* LoadCodecsFrom(const std::string& path, std::string* error) {
  // Once a module is loaded, any later path is ignored and the first codecs are returned.
  if (g_codecs) return g_codecs;
  // Kept loaded for the life of the process: the codecs it hands out live in it.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    *error = "cannot load the video codecs \"" + path + "\": " + (why ? why : "unknown error");
    return nullptr;
  }
  // The entry point is looked up by kCodecsEntry, and the module is closed again if it is missing.
  auto entry = reinterpret_cast<Codecs* (*)()>(dlsym(module, kCodecsEntry));
  if (!entry) {
    *error = "\"" + path + "\" is not the video codec module";
    dlclose(module);
    return nullptr;
  }
  g_codecs = entry();
  return g_codecs;
}

Codecs* LoadCodecs(std::string* error) {
  if (g_codecs) return g_codecs;
  const std::filesystem::path own = OwnFolder();
  std::vector<std::filesystem::path> candidates;
  if (!own.empty()) {
    candidates.push_back(own / kCodecsModule);
    candidates.push_back(own.parent_path() / "lib" / "glimwright" / "codecs" / kCodecsModule);
  }
#ifdef GW_INSTALLED_CODECS_PATH
  candidates.emplace_back(GW_INSTALLED_CODECS_PATH);
#endif
  std::string tried;
  // Candidates are tried in order and the first regular file wins. A failure to load it is
  // returned without trying the rest, so only paths that were not found appear in the message.
  for (const auto& c : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(c, ec)) {
      tried += (tried.empty() ? "" : ", ") + c.string();
      continue;
    }
    return LoadCodecsFrom(c.string(), error);
  }
  *error = std::string("the video codec module ") + kCodecsModule + " is not installed (looked for " + tried + ")";
  return nullptr;
}

}  // namespace gw::tool::video
