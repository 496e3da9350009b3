#pragma once
// A settings file in a fresh temporary folder, removed with it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/settings/preferences.h"
#include "platform/config/config_store.h"
#include "support/temp_folder.h"

namespace gw::settings::testing {

struct TempStore {
  gw::test::TempFolder folder{"gw_settings_test"};
  std::filesystem::path dir = folder.Path();
  std::filesystem::path file = dir / "settings.conf";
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
