/*
 * Tests MusicPlaylist against a fake music stream that records each call as a string. Start plays
 * the first playable file, and each completion event handed to OnMediaEvent moves on to the next,
 * wrapping to the first. The preference callback is counted to show when volume is read, and
 * position() reports the playing file counted from 1. Sources come from PrepareAudioFile, so a
 * name that is not a usable stored path carries its bytes in memory.
 */
#include "sound/music_playlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/fake_mixer.h"
#include "sound/temp_audio_directory.h"

namespace gw::sound {
namespace {

using audio::FakeMusicStream;
using audio::kMusicComplete;

// Each name gets three show bytes, which stay in memory for names that are not usable stored
// paths.
std::vector<AudioSource> Files(std::initializer_list<const char*> names) {
  std::vector<AudioSource> out;
  for (const char* n : names) out.push_back(PrepareAudioFile(n, std::vector<uint8_t>{1, 2, 3}));
  return out;
}

class Playlist : public ::testing::Test {
 protected:
  void SetUp() override { music.Open(); }
  // Lets the current file end and hands the loop's event to the playlist.
  void Complete() {
    music.Finish();
    playlist.OnMediaEvent(music.NextEvent());
  }
  // Keeps only the calls that start or restart playback, dropping volume and other calls.
  std::vector<std::string> Plays() const {
    std::vector<std::string> out;
    for (const std::string& c : music.calls) {
      if (c.rfind("play ", 0) == 0 || c.rfind("file ", 0) == 0 || c == "rewind") out.push_back(c);
    }
    return out;
  }

  FakeMusicStream music;
  SoundPreferences prefs;
  int prefReads = 0;
  // Captures this, so each read returns the current prefs and is counted.
  MusicPlaylist playlist{music, [this] {
                           ++prefReads;
                           return prefs;
                         }};
};

TEST_F(Playlist, ThreeFilesPlayInOrderAndRepeat) {
  playlist.Start(Files({"C:\\m\\1.mp3", "C:\\m\\2.mp3", "C:\\m\\3.mp3"}));
  // Start plays 1, and five completions give 2, 3, 1, 2, 3, so position ends at 3.
  for (int i = 0; i < 5; ++i) Complete();
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play C:\\m\\1.mp3", "play C:\\m\\2.mp3", "play C:\\m\\3.mp3",
                                               "play C:\\m\\1.mp3", "play C:\\m\\2.mp3", "play C:\\m\\3.mp3"}));
  EXPECT_EQ(playlist.position(), 3u);
}

TEST_F(Playlist, ASingleFileIsRewoundNotReloaded) {
  playlist.Start(Files({"only.mp3"}));
  Complete();
  Complete();
  // A lone file restarts by rewinding, with no new play call.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play only.mp3", "rewind", "rewind"}));
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(prefReads, 1);  // the volume is applied when a file starts, not when it loops
}

TEST_F(Playlist, WithoutFilesNothingPlaysAndEventsAreIgnored) {
  playlist.Start({});
  playlist.OnMediaEvent(kMusicComplete);
  playlist.OnMediaEvent(kMusicComplete);
  // With an empty list, Start reads no preferences and completions are dropped.
  EXPECT_TRUE(Plays().empty());
  EXPECT_EQ(prefReads, 0);
}

TEST_F(Playlist, OnlyCompletionAdvances) {
  playlist.Start(Files({"a.mp3", "b.mp3"}));
  playlist.OnMediaEvent(-1);  // the message came, but no event was pending
  playlist.OnMediaEvent(2);
  playlist.OnMediaEvent(0);
  // -1, 2 and 0 are not the completion code, so only the first play is recorded.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play a.mp3"}));
  music.Finish();
  playlist.OnMediaEvent(music.NextEvent());
  playlist.OnMediaEvent(music.NextEvent());  // a second message for the same completion finds nothing
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play a.mp3", "play b.mp3"}));
}

TEST_F(Playlist, PreferencesAreReadAgainForEachFile) {
  playlist.Start(Files({"a.mp3", "b.mp3", "c.mp3"}));
  // Default preferences give level 0. Volume 0 gives -4000 on the next file and mute gives -10000,
  // with one read per started file: 3 in all.
  EXPECT_EQ(music.level, 0);
  prefs.volume = 0;
  Complete();
  EXPECT_EQ(music.level, -4000);
  prefs.mute = 1;
  Complete();
  EXPECT_EQ(music.level, -10000);
  EXPECT_EQ(prefReads, 3);
}

TEST_F(Playlist, AStoredFileThatExistsIsReadAndPlayedFromMemory) {
  const auto path = std::filesystem::temp_directory_path() / ("gw-playlist-" + std::to_string(::getpid()) + ".mp3");
  std::ofstream(path) << "bytes";
  std::vector<AudioSource> files;
  files.push_back(PrepareAudioFile(path.string(), {9, 9, 9}));
  files.push_back(PrepareAudioFile("/no/such/dir/x.mp3", {9, 9, 9}));
  EXPECT_FALSE(files[0].bytes);  // the show's copy is dropped
  playlist.Start(std::move(files));
  Complete();
  // The stored file plays by its path; the missing one plays under its name from the show's bytes.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play " + path.string(), "play /no/such/dir/x.mp3"}));
  std::filesystem::remove(path);
}

TEST_F(Playlist, BytesTheDecodersRefuseFromMemoryGoThroughAPrivateFile) {
  TempAudioDirectory temp;
  MusicPlaylist withTemp(music, nullptr, &temp);
  // With memory decoding refused, Start writes the first file's bytes into temp under its
  // sanitised name before playing.
  music.decodesMemory = false;
  withTemp.Start(Files({"..\\..\\evil name.mp3", "b.mp3"}));
  ASSERT_FALSE(temp.path().empty());
  const auto first = temp.path() / "evil_name.mp3";
  EXPECT_TRUE(std::filesystem::is_regular_file(first));
  music.Finish();
  withTemp.OnMediaEvent(music.NextEvent());
  music.Finish();
  withTemp.OnMediaEvent(music.NextEvent());  // the first file again: written once, played from its copy
  EXPECT_EQ(withTemp.files()[0].tempFile, first);
  int writes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path())) writes += entry.is_regular_file();
  // The first file and b.mp3 were written once each; wrapping back reuses the first copy.
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(music.current, first.string());
}

TEST_F(Playlist, FilesThatDoNotPlayArePassedOver) {
  std::vector<AudioSource> files = Files({"a.mp3", "b.mp3"});
  files.insert(files.begin() + 1, PrepareAudioFile("C:\\gone.mp3", {}));  // no bytes, no file
  playlist.Start(std::move(files));
  Complete();
  Complete();
  // The middle entry has neither bytes nor file, so it is passed over, giving a, b, a and three
  // preference reads.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play a.mp3", "play b.mp3", "play a.mp3"}));
  EXPECT_EQ(prefReads, 3);

  // When nothing plays, starting tries each file once and the music stays silent.
  music.decodesMemory = false;
  music.calls.clear();
  playlist.Start(Files({"x.mp3", "y.mp3"}));
  // This playlist has no temp directory, so with memory decoding refused each file fails. Start
  // tries x and y once, and the next event starts no further attempt.
  playlist.OnMediaEvent(music.NextEvent());
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play x.mp3", "play y.mp3"}));
  EXPECT_FALSE(music.IsPlaying());
}

TEST(PlaylistWithoutDevice, AdvancesSilently) {
  FakeMusicStream music;
  music.deviceAvailable = false;
  EXPECT_FALSE(music.Open());
  // A null preference callback is accepted here.
  MusicPlaylist playlist(music, nullptr);
  playlist.Start(Files({"a.mp3", "b.mp3"}));
  playlist.OnMediaEvent(music.NextEvent());
  playlist.OnMediaEvent(kMusicComplete);
  // With the stream unopened, nothing beyond the failed open reaches it.
  EXPECT_EQ(music.calls, (std::vector<std::string>{"open"}));
}

}  // namespace
}  // namespace gw::sound
