/*
 * Stands in for the music stream and sound output without a device: each opens only while
 * deviceAvailable is set, and calls are logged in order for tests to check. The music stream
 * ignores most calls while closed. A completion is queued only by Finish while playing, and every
 * play, rewind, stop or release discards the ones still queued.
 */
#include "platform/audio/fake_mixer.h"

#include "platform/audio/wav_reader.h"

namespace gw::audio {

bool FakeMusicStream::Open() {
  calls.push_back("open");
  // Once open it stays open even if deviceAvailable is cleared later; only Release closes it.
  open_ = open_ || deviceAvailable;
  return open_;
}

bool FakeMusicStream::PlayMemory(SharedBytes bytes, std::string_view name) {
  if (!open_) return false;
  calls.push_back("play " + std::string(name));
  pending_ = 0;
  // Null or empty bytes fail like undecodable ones, and a failed play clears current, so a later
  // Rewind does nothing.
  playing_ = decodesMemory && bytes && !bytes->empty();
  current = playing_ ? std::string(name) : std::string();
  return playing_;
}

bool FakeMusicStream::PlayFile(const std::filesystem::path& path) {
  if (!open_) return false;
  calls.push_back("file " + path.string());
  pending_ = 0;
  playing_ = decodesFiles;
  current = playing_ ? path.string() : std::string();
  return playing_;
}

void FakeMusicStream::Rewind() {
  if (!open_ || current.empty()) return;
  calls.push_back("rewind");
  pending_ = 0;
  playing_ = true;
}

void FakeMusicStream::Stop() {
  if (!open_) return;
  calls.push_back("stop");
  pending_ = 0;
  playing_ = false;
}

void FakeMusicStream::Release() {
  if (!open_) return;
  calls.push_back("release");
  open_ = false;
  playing_ = false;
  pending_ = 0;
  current.clear();
}

int FakeMusicStream::NextEvent() {
  if (!open_ || pending_ == 0) return -1;
  --pending_;
  return kMusicComplete;
}

void FakeMusicStream::SetLevel(int l) {
  if (!open_) return;
  calls.push_back("level " + std::to_string(l));
  level = l;
}

void FakeMusicStream::Finish() {
  if (!playing_) return;
  playing_ = false;
  ++pending_;
}

bool FakeSoundChannel::Play(bool loop) {
  playing_ = true;
  looping_ = loop;
  ++plays;
  return true;
}

bool FakeSoundOutput::Open() {
  ++opens;
  open_ = open_ || deviceAvailable;
  return open_;
}

void FakeSoundOutput::Stop() {
  // Channels already destroyed are skipped; their expired entries stay in the list.
  for (auto& weak : channels) {
    if (auto c = weak.lock()) c->Stop();
  }
}

std::shared_ptr<SoundChannel> FakeSoundOutput::CreateChannel(const WavSound& wav) {
  if (!open_ || wav.FrameCount() == 0) return nullptr;
  auto c = std::make_shared<FakeSoundChannel>(wav.DurationSeconds(), &master_);
  channels.push_back(c);
  return c;
}

std::shared_ptr<SoundChannel> FakeSoundOutput::CreateCompressedChannel(std::span<const uint8_t> bytes, std::string_view) {
  if (!open_ || bytes.empty()) return nullptr;
  auto c = std::make_shared<FakeSoundChannel>(compressedSeconds, &master_, /*muteOnly=*/true);
  channels.push_back(c);
  return c;
}

}  // namespace gw::audio
