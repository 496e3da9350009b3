/*
 * Exercises ConfigStore and ConfigData against real files in a fresh temporary directory per test.
 * Values are written through data(), saved with Save() and read back by a second store's Load(),
 * which reports Absent, Loaded, Corrupt or Unreadable. The tests check that loading never alters
 * the file, that a save replaces it by rename, keeps a corrupt file aside and clears stale
 * temporaries, and how the environment picks the default path. Key paths and value names match
 * without regard to case or extra backslashes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/config/config_store.h"

namespace fs = std::filesystem;
using namespace gw::config;

namespace {

constexpr const char* kKey = "Software\\Brimvale\\Tessaline\\Screensaver\\";

// Each test gets its own mkdtemp directory, with the settings file inside a subdirectory that does
// not yet exist, so a first Save must create it.
class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gw_config_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "glimwright" / "settings.conf";
  }
  // Removes the whole temporary tree, including aside copies and leftover temporaries.
  void TearDown() override { fs::remove_all(dir_); }

  void WriteFile(const std::string& text) {
    fs::create_directories(file_.parent_path());
    // Binary mode writes CR bytes and any other bytes exactly as given.
    std::ofstream(file_, std::ios::binary) << text;
  }
  std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_, file_;
};

TEST_F(ConfigStoreTest, RoundTripKeepsKeysValuesAndQuotedNames) {
  ConfigStore store(file_);
  EXPECT_EQ(store.Load(), LoadStatus::Absent);
  store.data().WriteDword(kKey, "\"SoundVolume\"", 73);
  store.data().WriteDword(kKey, "\"PicPos\"", 0);
  std::string key1 = std::string(kKey) + "Screen 1";
  store.data().WriteDword(key1, "Width", 4294967295u);
  std::vector<uint8_t> id(16);
  // The values 0, 17, 34 … 255 span the whole byte range from 0x00 to 0xFF.
  for (int i = 0; i < 16; ++i) id[i] = static_cast<uint8_t>(i * 17);
  store.data().WriteBinary(key1, "Adapter ID", id);
  store.data().WriteBinary(key1, "Empty", {});
  // A name with a backslash, space, quotes, a newline, a control byte and a non-ASCII byte must
  // survive escaping on save and load.
  store.data().WriteDword(kKey, std::string("odd\\ \"name\"\n\x01\xc3\xa9", 14), 5);
  // A key with no values must still be saved and found again.
  store.data().CreateKey(std::string(kKey) + "Screen 2");
  ASSERT_TRUE(store.Save());

  ConfigStore again(file_);
  ASSERT_EQ(again.Load(), LoadStatus::Loaded);
  // The whole tree must compare equal after the round trip, not only the values read below.
  EXPECT_EQ(again.data(), store.data());
  EXPECT_EQ(again.data().ReadDword(kKey, "\"SoundVolume\""), 73u);
  // The quotes are part of the name: the bare word is another value.
  EXPECT_EQ(again.data().ReadDword(kKey, "SoundVolume"), std::nullopt);
  EXPECT_EQ(again.data().ReadBinary(key1, "Adapter ID"), id);
  EXPECT_EQ(again.data().ReadDword(key1, "Width"), 4294967295u);
  EXPECT_NE(again.data().FindKey(std::string(kKey) + "Screen 2"), nullptr);
  // The file is private to the user.
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ConfigStoreTest, NamesAndPathsCompareWithoutCaseAndSeparatorNoise) {
  ConfigData data;
  // The doubled and trailing backslashes are ignored, so this writes to key Software\A\B.
  data.WriteDword("Software\\A\\\\B\\", "Width", 1);
  EXPECT_EQ(data.ReadDword("software\\a\\b", "WIDTH"), 1u);
  data.WriteDword("SOFTWARE\\a\\B", "width", 2);  // replaces, does not add
  ASSERT_NE(data.FindKey("Software\\A\\B"), nullptr);
  EXPECT_EQ(data.FindKey("Software\\A\\B")->values.size(), 1u);
  EXPECT_EQ(data.ReadDword("Software\\A\\B", "Width"), 2u);
  // A value read with the other type is absent.
  EXPECT_EQ(data.ReadBinary("Software\\A\\B", "Width"), std::nullopt);
}

// Each text must load as Corrupt with empty data, and the file must stay byte for byte as written.
// A dword must fit in 0 to 4294967295, and the last case is a valid file pushed past kMaxFileBytes
// by padding.
TEST_F(ConfigStoreTest, CorruptFileReadsAsAbsentAndReadingNeverChangesIt) {
  const std::string cases[] = {
      "",                                                     // no header
      "garbage\n",                                            // wrong header
      "glimwright-config 2\n",                                // unknown version
      "glimwright-config 1\ndword \"W\" 1\n",                 // value before any key
      "glimwright-config 1\nkey \"K\"\ndword \"W\" -1\n",     // negative
      "glimwright-config 1\nkey \"K\"\ndword \"W\" 4294967296\n",  // too large
      "glimwright-config 1\nkey \"K\"\ndword \"W\" 12x\n",
      "glimwright-config 1\nkey \"K\"\nbinary \"B\" 0g\n",
      "glimwright-config 1\nkey \"K\"\nbinary \"B\" 012\n",    // odd digits
      "glimwright-config 1\nkey \"K\nstring \"S\" x\n",        // unterminated quote
      "glimwright-config 1\nkey \"K\\q\"\n",                   // unknown escape
      "glimwright-config 1\nkey \"K\"\nstring \"S\" 1\n",      // unknown type
      std::string("glimwright-config 1\nkey \"K\"\ndword \"W\" 1\n") + std::string(kMaxFileBytes, '#'),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    WriteFile(text);
    ConfigStore store(file_);
    EXPECT_EQ(store.Load(), LoadStatus::Corrupt);
    EXPECT_TRUE(store.data().empty());
    EXPECT_EQ(ReadFile(file_), text);
  }
}

TEST_F(ConfigStoreTest, CommentsBlankLinesAndCrlfAreAccepted) {
  // Comments and blank lines are allowed even before the header, and the CR of each CRLF is
  // dropped.
  WriteFile("# hand edited\r\n\r\nglimwright-config 1\r\nkey \"K\"\r\n# x\r\ndword \"W\" 7\r\n");
  ConfigStore store(file_);
  ASSERT_EQ(store.Load(), LoadStatus::Loaded);
  EXPECT_EQ(store.data().ReadDword("K", "W"), 7u);
}

TEST_F(ConfigStoreTest, SavingOverACorruptFileKeepsItAside) {
  // When Save replaces a file that loaded as Corrupt, the old bytes are first kept as
  // settings.conf.corrupt.
  WriteFile("not a settings file\n");
  ConfigStore store(file_);
  ASSERT_EQ(store.Load(), LoadStatus::Corrupt);
  store.data().WriteDword(kKey, "\"PicPos\"", 1);
  ASSERT_TRUE(store.Save());
  fs::path aside = file_;
  aside += ".corrupt";
  EXPECT_EQ(ReadFile(aside), "not a settings file\n");
  ConfigStore again(file_);
  ASSERT_EQ(again.Load(), LoadStatus::Loaded);
  EXPECT_EQ(again.data().ReadDword(kKey, "\"PicPos\""), 1u);
}

TEST_F(ConfigStoreTest, UnreadableFileIsNeitherReadNorReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile("glimwright-config 1\nkey \"K\"\ndword \"W\" 7\n");
  // With no permission bits Load cannot read the file, and Save must then refuse rather than
  // overwrite settings it never read.
  fs::permissions(file_, fs::perms::none);
  ConfigStore store(file_);
  EXPECT_EQ(store.Load(), LoadStatus::Unreadable);
  store.data().WriteDword("K", "W", 9);
  EXPECT_FALSE(store.Save());
  // Read access is restored only to confirm the content is unchanged.
  fs::permissions(file_, fs::perms::owner_read);
  EXPECT_EQ(ReadFile(file_), "glimwright-config 1\nkey \"K\"\ndword \"W\" 7\n");
}

TEST_F(ConfigStoreTest, DirectoryInPlaceOfFileIsUnreadable) {
  // A directory at the file's path counts as unreadable, and Save leaves it in place.
  fs::create_directories(file_);
  ConfigStore store(file_);
  EXPECT_EQ(store.Load(), LoadStatus::Unreadable);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(ConfigStoreTest, AtomicReplaceLeavesNoTemporaryAndOldReadersKeepTheirFile) {
  ConfigStore store(file_);
  store.Load();
  store.data().WriteDword("K", "W", 1);
  ASSERT_TRUE(store.Save());
  // A reader that opened the old file keeps reading the old contents after the replace.
  std::ifstream old(file_, std::ios::binary);
  struct stat before {};
  stat(file_.c_str(), &before);
  store.data().WriteDword("K", "W", 2);
  ASSERT_TRUE(store.Save());
  struct stat after {};
  stat(file_.c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);  // replaced by rename, not rewritten in place
  std::stringstream ss;
  ss << old.rdbuf();
  EXPECT_NE(ss.str().find("\"W\" 1"), std::string::npos);
  // Only settings.conf itself may remain: the temporary used for the rename must be gone.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(file_.parent_path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A save cut short by a crash leaves "settings.conf.XXXXXX"; the next save removes such
// files of ours once they are a minute old, and nothing else.
TEST_F(ConfigStoreTest, SaveRemovesStaleTemporariesOfEarlierSaves) {
  // A stale temporary is a regular file, not a directory or link, named settings.conf. plus six
  // letters or digits and last written over 60 s ago. By that rule 61 s qualifies and 5 s does
  // not.
  fs::create_directories(file_.parent_path());
  const fs::path dir = file_.parent_path();
  // Creates a file and moves its modification time back by the given number of seconds.
  auto make = [&](const std::string& name, int ageSeconds) {
    std::ofstream(dir / name) << "left";
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
    fs::last_write_time(dir / name, when);
  };
  make("settings.conf.Ab3dE9", 3600);  // stale: removed
  make("settings.conf.zzzzzz", 61);    // stale: removed
  make("settings.conf.Qw12er", 5);     // another save may be writing it: kept
  make("settings.conf.corrupt", 3600);  // the aside copy: kept
  make("settings.conf.ab-def", 3600);   // not our pattern: kept
  make("settings.conf.abcdefg", 3600);  // not our pattern: kept
  make("other.conf.Ab3dE9", 3600);      // another file's: kept
  fs::create_directory(dir / "settings.conf.Dir123");  // not a file: kept
  fs::create_symlink(dir / "other.conf.Ab3dE9", dir / "settings.conf.Lnk123");  // a link: kept
  // Even an hour-old directory whose name matches the pattern must be kept.
  fs::last_write_time(dir / "settings.conf.Dir123", fs::file_time_type::clock::now() - std::chrono::hours(1));

  ConfigStore store(file_);
  store.Load();
  store.data().WriteDword("K", "W", 1);
  ASSERT_TRUE(store.Save());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"settings.conf", "settings.conf.Qw12er", "settings.conf.corrupt",
                                          "settings.conf.ab-def", "settings.conf.abcdefg", "other.conf.Ab3dE9",
                                          "settings.conf.Dir123", "settings.conf.Lnk123"}));
}

TEST_F(ConfigStoreTest, SaveFailureLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every directory";
  ConfigStore store(file_);
  store.Load();
  store.data().WriteDword("K", "W", 1);
  ASSERT_TRUE(store.Save());
  // With the directory read-only, Save cannot create its temporary, so it fails and the first file
  // holding 1 must survive.
  fs::permissions(file_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  store.data().WriteDword("K", "W", 2);
  EXPECT_FALSE(store.Save());
  fs::permissions(file_.parent_path(), fs::perms::owner_all);
  ConfigStore again(file_);
  ASSERT_EQ(again.Load(), LoadStatus::Loaded);
  EXPECT_EQ(again.data().ReadDword("K", "W"), 1u);
}

TEST(ConfigStoreFile, EnvironmentChoosesTheDirectory) {
  // Puts a variable back as it was, unsetting it if it had been absent.
  auto restore = [](const char* name, const char* old) {
    if (old) setenv(name, old, 1); else unsetenv(name);
  };
  std::string oldDir = getenv("GLIMWRIGHT_CONFIG_DIR") ? getenv("GLIMWRIGHT_CONFIG_DIR") : "";
  std::string oldXdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  // Presence is recorded apart from value, since an unset variable and an empty one differ.
  bool hadDir = getenv("GLIMWRIGHT_CONFIG_DIR"), hadXdg = getenv("XDG_CONFIG_HOME");
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";

  unsetenv("GLIMWRIGHT_CONFIG_DIR");
  setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(ConfigStore::DefaultFile(), fs::path("/x/cfg/glimwright/settings.conf"));
  setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored: not absolute
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(ConfigStore::DefaultFile(), fs::path("/home/u/.config/glimwright/settings.conf"));
  // GLIMWRIGHT_CONFIG_DIR wins over both others and holds settings.conf directly, with no
  // glimwright subdirectory.
  setenv("GLIMWRIGHT_CONFIG_DIR", "/y", 1);
  EXPECT_EQ(ConfigStore::DefaultFile(), fs::path("/y/settings.conf"));

  restore("GLIMWRIGHT_CONFIG_DIR", hadDir ? oldDir.c_str() : nullptr);
  restore("XDG_CONFIG_HOME", hadXdg ? oldXdg.c_str() : nullptr);
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
