#pragma once
// Fresh folders under the temporary directory for tests that write files, and the saver's
// settings kept in one for a test's lifetime.
#include <filesystem>
#include <optional>
#include <string>

namespace gw::test {

// A new, empty folder <temp>/<prefix>.XXXXXX, removed with all it holds when the object ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "gw_test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The saver's settings folder (GLIMWRIGHT_CONFIG_DIR) pointed at a fresh temporary folder
// while the object lives; the setting before it is put back.
class TempConfigDir {
 public:
  TempConfigDir();
  ~TempConfigDir();
  TempConfigDir(const TempConfigDir&) = delete;
  TempConfigDir& operator=(const TempConfigDir&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_{"gw_config"};
  std::optional<std::string> previous_;
};

}  // namespace gw::test
