#pragma once
// A settings file in a fresh temporary folder, removed with it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/settings/preferences.h"
#include "platform/config/config_store.h"

namespace gw::settings::testing {

struct TempStore {
  std::filesystem::path dir;
  std::filesystem::path file;
  TempStore() {
    char tmpl[] = "/tmp/gw_settings_test.XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir / "settings.conf";
  }
  ~TempStore() { std::filesystem::remove_all(dir); }
  Preferences prefs() const { return Preferences(file); }
  config::ConfigData Data() const {
    config::ConfigStore store(file);
    store.Load();
    return store.data();
  }
  // The file's bytes ("<absent>" when there is none).
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<absent>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace gw::settings::testing
