// bundle: a copy of the saver executable with a show appended behind it (found at start-up
// through the trailer, which takes precedence over the show built into the saver).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "commands.h"
#include "files.h"
#include "resources/bundle_trailer.h"
#include "show_document.h"

namespace gw::tool {
namespace {

// An executable far larger than the saver is not the saver.
constexpr size_t kMaxSaverBytes = size_t{512} << 20;

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OwnDirectory() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The saver to copy: --saver, else the build tree's saver when the tool runs from its build
// tree (tools/glimwright-tool/ beside src/app/), else a saver in the tool's own folder, else
// the installed saver.
bool FindSaver(const Arguments& args, std::string* saver, std::string* error) {
  if (auto it = args.options.find("--saver"); it != args.options.end()) {
    *saver = it->second;
    return true;
  }
  std::vector<std::string> candidates;
  const std::string own = OwnDirectory();
  if (!own.empty()) {
    candidates.push_back(own + "/../../src/app/glimwright");
    candidates.push_back(own + "/glimwright");
  }
  candidates.push_back(GW_INSTALLED_SAVER_PATH);
  for (const std::string& c : candidates) {
    if (IsRegularFile(c)) {
      *saver = c;
      return true;
    }
  }
  *error = "the saver executable was not found (looked at";
  for (const std::string& c : candidates) *error += " \"" + c + "\"";
  *error += "); name it with --saver PATH";
  return false;
}

}  // namespace

bool RunBundle(const Arguments& args, std::string* error) {
  const std::string& showPath = args.positional[0];
  std::vector<uint8_t> showBytes;
  if (!ReadInputFile(showPath, kMaxShowBytes, &showBytes, error)) return false;
  {
    Show show;
    if (!ReadShow(showBytes, &show, error)) {
      *error = "\"" + showPath + "\" is not a readable show, not bundled: " + *error;
      return false;
    }
  }
  if (showBytes.size() > res::kMaxBundledShowBytes) {
    *error = "\"" + showPath + "\" is larger than a saver accepts";
    return false;
  }

  std::string saverPath;
  if (!FindSaver(args, &saverPath, error)) return false;
  std::vector<uint8_t> saver;
  if (!ReadInputFile(saverPath, kMaxSaverBytes, &saver, error)) return false;
  static constexpr uint8_t kElf[4] = {0x7F, 'E', 'L', 'F'};
  if (saver.size() < sizeof kElf || std::memcmp(saver.data(), kElf, sizeof kElf) != 0) {
    *error = "\"" + saverPath + "\" is not an executable";
    return false;
  }

  // A saver that already carries a show loses it: the new show takes its place.
  std::vector<uint8_t> old;
  Error trailerError;
  switch (res::ReadAppendedShow(saverPath, &old, &trailerError)) {
    case res::BundleStatus::kNone:
      break;
    case res::BundleStatus::kFound:
      if (old.size() + res::kBundleTrailerSize > saver.size()) {
        *error = "\"" + saverPath + "\" changed while it was read";
        return false;
      }
      saver.resize(saver.size() - res::kBundleTrailerSize - old.size());
      break;
    case res::BundleStatus::kDamaged:
      *error = "\"" + saverPath + "\": " + trailerError.message;
      return false;
  }

  const std::vector<uint8_t> trailer = res::MakeBundleTrailer(showBytes);
  saver.insert(saver.end(), showBytes.begin(), showBytes.end());
  saver.insert(saver.end(), trailer.begin(), trailer.end());
  return WriteFileAtomically(args.options.at("-o"), saver, 0755, error);
}

}  // namespace gw::tool
