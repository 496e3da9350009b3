#pragma once
// The demo show's music: two short, gentle pieces (pads, a soft arpeggio, a little room
// reverb) synthesised at build time as mono 16-bit WAV files.
#include <string>
#include <vector>

namespace demogen {

struct TrackInfo {
  const char* file;  // file name in the output folder, and the audio file's name in the show
  float seconds;     // length
};

inline constexpr int kMusicSampleRate = 22050;

const std::vector<TrackInfo>& DemoTracks();

// Writes every track into `folder`; false when one could not be written.
bool WriteMusic(const std::string& folder);

// One track's samples (-1 … 1), for tests of the synthesis itself.
std::vector<float> SynthesiseTrack(size_t index);

// A mono 16-bit PCM WAV file of `samples`.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace demogen
