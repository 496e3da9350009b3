// Audio files made ready to play: which stored paths are used, and the private directory
// for files the decoders need on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sound/audio_source.h"
#include "sound/temp_audio_directory.h"

namespace gw::sound {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test a directory under the system temp directory, named after the process
// id, removed with its contents after the test.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gw-sound-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // path is returned.
  fs::path File(const std::string& name, const std::string& content = "abc") {
    std::ofstream(dir / name, std::ios::binary) << content;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(ScratchDir, OnlyRegularFilesThatAreNotLinksOrSystemFilesAreUsed) {
  const fs::path song = File("song.mp3");
  fs::create_symlink(song, dir / "link.mp3");
  fs::create_symlink("/proc/self/pagemap", dir / "pagemap.mp3");
  fs::create_directory(dir / "folder.mp3");

  EXPECT_EQ(UsableStoredPath(song.string()), song.string());
  // Rejected in turn: links even to a regular file, a directory, entries in /proc, /sys and /dev,
  // a missing file, a Windows-style path, the empty string and a path holding a NUL byte.
  for (const std::string& bad :
       {(dir / "link.mp3").string(), (dir / "pagemap.mp3").string(), (dir / "folder.mp3").string(),
        std::string("/proc/self/pagemap"), std::string("/proc/self/status"), std::string("/sys/kernel/mm/transparent_hugepage/enabled"),
        std::string("/dev/zero"), std::string("/dev/stdin"), (dir / "missing.mp3").string(),
        std::string("C:\\Music\\song.mp3"), std::string(), std::string("a\0b", 3)}) {
    EXPECT_EQ(UsableStoredPath(bad), std::nullopt) << bad;
    // With no show bytes, none of these paths yields any bytes either.
    EXPECT_TRUE(ReadSoundBytes(bad, {}).empty()) << bad;
  }
}

TEST_F(ScratchDir, AStoredFileIsReadWithALimitWhateverSizeItClaims) {
  const fs::path huge = File("huge.mp3");
  fs::resize_file(huge, kMaxAudioFileBytes + 1);  // sparse: takes no space
  // One byte over kMaxAudioFileBytes yields nothing at all, not a truncated read.
  EXPECT_TRUE(ReadStoredFile(huge.string()).empty());
  const fs::path fits = File("fits.mp3");
  fs::resize_file(fits, 4096);
  EXPECT_EQ(ReadStoredFile(fits.string()).size(), 4096u);
}

TEST_F(ScratchDir, PreparingKeepsTheBytesOrNamesTheStoredFile) {
  const fs::path song = File("song.mp3");
  // An existing usable path wins: storedFile names it and the show's bytes are dropped.
  AudioSource stored = PrepareAudioFile(song.string(), {1, 2});
  EXPECT_EQ(stored.storedFile, song.string());
  EXPECT_FALSE(stored.bytes);
  EXPECT_TRUE(stored.playable());

  // A path that is not usable keeps the show's bytes in memory instead.
  AudioSource inMemory = PrepareAudioFile("C:\\Music\\other.mp3", {1, 2});
  EXPECT_TRUE(inMemory.storedFile.empty());
  ASSERT_TRUE(inMemory.bytes);
  EXPECT_EQ(*inMemory.bytes, (std::vector<uint8_t>{1, 2}));

  // A stored name in /proc does not replace the show's bytes.
  AudioSource proc = PrepareAudioFile("/proc/self/pagemap", {5});
  EXPECT_TRUE(proc.storedFile.empty());
  ASSERT_TRUE(proc.bytes);

  // Playable needs a usable stored file or bytes: the first two calls have neither, the last has
  // the file.
  EXPECT_FALSE(PrepareAudioFile("C:\\Music\\gone.mp3", {}).playable());
  EXPECT_FALSE(PrepareAudioFile("/proc/self/pagemap", {}).playable());
  EXPECT_TRUE(PrepareAudioFile(song.string(), {}).playable());

  // Nothing was written beside the stored file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ScratchDir, SoundBytesComeFromTheShowOrAnExistingFile) {
  const fs::path song = File("song.mp3", "file bytes");
  // The show's bytes take precedence even when the stored file exists; the file is read only when
  // the show has none.
  EXPECT_EQ(ReadSoundBytes(song.string(), {7}), (std::vector<uint8_t>{7}));
  const auto fromFile = ReadSoundBytes(song.string(), {});
  EXPECT_EQ(std::string(fromFile.begin(), fromFile.end()), "file bytes");
  EXPECT_TRUE(ReadSoundBytes((dir / "none.mp3").string(), {}).empty());
}

TEST(SanitisedFileName, KeepsOnlyTheLastComponentInSafeCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"C:\\Music\\song.mp3", "song.mp3"},
      {"../../../etc/passwd", "passwd"},
      {"..\\..\\autostart\\x.desktop", "x.desktop"},
      {"..", "audio"},
      {".", "audio"},
      {"", "audio"},
      {"dir/", "audio"},
      {".hidden.wav", "hidden.wav"},
      {"a b;rm -rf $HOME`.mp3", "a_b_rm_-rf__HOME_.mp3"},
      {"Lied \xC3\xBC" "ber.mp3", "Lied___ber.mp3"},
      {std::string(300, 'x') + ".mp3", std::string(100, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitisedFileName(c.in), c.out) << c.in;
}

TEST_F(ScratchDir, TemporaryFilesStayInAPrivateDirectoryThatIsRemoved) {
  fs::path made;
  {
    TempAudioDirectory temp(dir);
    EXPECT_TRUE(temp.path().empty());  // nothing is made until needed
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    // All three reduce to song.mp3, song.mp3 and escape.mp3; the second song.mp3 gets its own path
    // rather than overwriting the first.
    const auto a = temp.Write("C:\\Music\\..\\song.mp3", bytes);
    const auto b = temp.Write("/elsewhere/song.mp3", bytes);
    const auto c = temp.Write("../../escape.mp3", bytes);
    ASSERT_TRUE(a && b && c);
    made = temp.path();
    EXPECT_EQ(made.parent_path(), dir);
    // The directory is owner-only (0700), and each written file is 0600.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(a->parent_path(), made);
    EXPECT_EQ(b->parent_path(), made);  // the same name: a second file beside the first
    EXPECT_NE(*a, *b);
    EXPECT_EQ(*c, made / "escape.mp3");
    EXPECT_EQ(fs::file_size(*b), 4u);
    struct stat st {};
    ASSERT_EQ(::stat(a->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The only entry in the parent is the private directory itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  // Destroying temp removed the directory along with its files.
  EXPECT_FALSE(fs::exists(made));
}

TEST(TempAudioDirectoryFailure, AnUnusableParentGivesNothing) {
  TempAudioDirectory temp("/nonexistent/parent");
  // Write answers nullopt when the private directory cannot be made.
  EXPECT_EQ(temp.Write("song.mp3", std::vector<uint8_t>{1}), std::nullopt);
}

}  // namespace
}  // namespace gw::sound
