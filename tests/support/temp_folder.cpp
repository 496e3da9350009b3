/*
 * Makes a uniquely named temporary folder with mkdtemp and removes it with everything inside when
 * the object ends. TempConfigDir holds one such folder and points GLIMWRIGHT_CONFIG_DIR at it for
 * its lifetime. Its destructor puts back the earlier value, or unsets the variable when there was
 * none.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace gw::test {

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place in pattern's buffer, so pattern holds the real name on
  // success; on failure path_ stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    return;
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Removal errors go to an error_code instead of an exception, so the destructor does not throw.
  std::filesystem::remove_all(path_, ignored);
}

TempConfigDir::TempConfigDir() {
  if (const char* before = getenv("GLIMWRIGHT_CONFIG_DIR")) previous_ = before;
  // folder_ is a member, built before this body runs, so its path is ready to publish here.
  setenv("GLIMWRIGHT_CONFIG_DIR", folder_.Path().c_str(), 1);
}

TempConfigDir::~TempConfigDir() {
  if (previous_) {
    setenv("GLIMWRIGHT_CONFIG_DIR", previous_->c_str(), 1);
  } else {
    unsetenv("GLIMWRIGHT_CONFIG_DIR");
  }
}

}  // namespace gw::test
