/*
 * Synthesises the demo's background music from a fixed table of pieces and writes each as a mono
 * 16-bit WAV file. For each piece, SynthesiseTrack lays repeating chords into one float buffer as
 * a pad with bass, an arpeggio of plucked notes and optional bells. It then mixes that buffer with
 * its Reverb, normalises the peak and fades both ends. EncodeWav quantises the result with dither,
 * and WriteMusic writes one file per piece.
 */
#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "paint.h"

namespace demogen {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = static_cast<float>(kMusicSampleRate);

// MIDI note 69 gives 440 Hz and each step of 12 doubles the frequency, so note 81 gives 880 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Chords as MIDI notes (lowest first); the first note is the root.
using Chord = std::array<int, 4>;

struct Piece {
  TrackInfo info;
  std::vector<Chord> chords;
  float chordSeconds;
  float stepSeconds;            // arpeggio note spacing
  std::vector<int> pattern;     // indices into the chord's tones (4 = root an octave up)
  float brightness;             // share of the upper partials in the plucked voice
  bool bells;                   // a soft bell at each chord change
};

// The table's order fixes each track's index, which DemoTracks and SynthesiseTrack share.
const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> kPieces = {
      {{"evening_lake.wav", 24.0f},
       {{62, 66, 69, 73}, {66, 69, 73, 76}, {59, 62, 66, 69}, {55, 59, 62, 66}, {64, 67, 71, 74}, {57, 62, 64, 69}},
       4.0f, 0.25f, {0, 1, 2, 3, 4, 3, 2, 1}, 0.25f, false},
      {{"tide_pools.wav", 27.0f},
       {{53, 57, 60, 64}, {57, 60, 64, 67}, {50, 53, 57, 64}, {58, 62, 65, 69}, {55, 58, 62, 65}, {48, 53, 55, 58}},
       4.5f, 0.375f, {0, 2, 4, 1, 3, 2}, 0.12f, true},
  };
  return kPieces;
}

// Attack-release envelope of a note that sounds from `start` for `length` seconds.
float Envelope(float t, float attack, float length, float release) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  if (t < length) return 1;
  const float r = (t - length) / release;
  // The release falls from 1 to 0 along a smoothstep: halfway through it (r = 0.5) the level is 1
  // − 0.25 × 2 = 0.5.
  return r < 1 ? 1 - r * r * (3 - 2 * r) : 0;
}

void AddPad(std::vector<float>& out, const Chord& chord, float start, float length) {
  const size_t first = static_cast<size_t>(start * kRate);
  // The extra 2 s covers the pad voices' 2-second release; the bass's 1-second release fits inside
  // it.
  const size_t last = std::min(out.size(), static_cast<size_t>((start + length + 2.0f) * kRate));
  for (int n : chord) {
    const double hz = NoteHz(n - 12);
    for (size_t i = first; i < last; ++i) {
      const float t = (i - first) / kRate;
      const float env = Envelope(t, 1.4f, length, 2.0f);
      if (env <= 0) continue;
      const double ph = kTwoPi * hz * t;
      // Two slightly detuned voices and a quiet octave give a slow, warm beating.
      const double v = std::sin(ph * 1.0015) + std::sin(ph * 0.9985) + 0.25 * std::sin(2 * ph + 0.7);
      out[i] += static_cast<float>(0.035 * env * v);
    }
  }
  // The root an octave below, as a soft bass.
  const double bass = NoteHz(chord[0] - 24);
  for (size_t i = first; i < last; ++i) {
    const float t = (i - first) / kRate;
    const float env = Envelope(t, 0.3f, length, 1.0f);
    out[i] += static_cast<float>(0.12 * env * std::sin(kTwoPi * bass * t));
  }
}

void AddPluck(std::vector<float>& out, double hz, float start, float gain, float brightness) {
  const size_t first = static_cast<size_t>(start * kRate);
  // Each pluck writes 2.5 s, by which time its exp(−2.2 t) decay is down to about 0.4 %.
  const size_t last = std::min(out.size(), first + static_cast<size_t>(2.5f * kRate));
  for (size_t i = first; i < last; ++i) {
    const float t = (i - first) / kRate;
    const float attack = std::min(1.0f, t / 0.006f);
    const double ph = kTwoPi * hz * t;
    const double tone = std::sin(ph) + brightness * std::exp(-t * 4.0f) * (std::sin(2 * ph) + 0.4 * std::sin(3 * ph));
    out[i] += static_cast<float>(gain * attack * std::exp(-t * 2.2f) * tone);
  }
}

void AddBell(std::vector<float>& out, double hz, float start, float gain) {
  // Each row holds a partial's frequency ratio, its level and its decay rate per second.
  static const double kPartials[][3] = {{1.0, 1.0, 1.2}, {2.76, 0.35, 2.5}, {5.40, 0.15, 4.0}};
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t last = std::min(out.size(), first + static_cast<size_t>(4.0f * kRate));
  for (size_t i = first; i < last; ++i) {
    const float t = (i - first) / kRate;
    const float attack = std::min(1.0f, t / 0.004f);
    double v = 0;
    for (const auto& p : kPartials) v += p[1] * std::exp(-t * p[2]) * std::sin(kTwoPi * hz * p[0] * t);
    out[i] += static_cast<float>(gain * attack * v);
  }
}

// A small room: four feedback combs in parallel, then two all-passes.
std::vector<float> Reverb(const std::vector<float>& dry) {
  static const int kCombs[] = {1116, 1188, 1277, 1356};
  static const int kPasses[] = {556, 441};
  std::vector<float> wet(dry.size(), 0.0f);
  for (int delay : kCombs) {
    // Each listed delay is halved, so 1116 becomes 558 samples. A zero-length line would make the
    // modulo below divide by zero, so listed delays must stay at 2 or above.
    const size_t d = static_cast<size_t>(delay) * 22050 / 44100;
    std::vector<float> line(d, 0.0f);
    float damp = 0;
    size_t pos = 0;
    for (size_t i = 0; i < dry.size(); ++i) {
      const float y = line[pos];
      // A one-pole low-pass in the feedback path makes the tail darker on each round trip.
      damp = y * 0.6f + damp * 0.4f;
      line[pos] = dry[i] + damp * 0.80f;
      pos = (pos + 1) % d;
      wet[i] += y * 0.25f;
    }
  }
  for (int delay : kPasses) {
    const size_t d = static_cast<size_t>(delay) * 22050 / 44100;
    std::vector<float> line(d, 0.0f);
    size_t pos = 0;
    for (float& s : wet) {
      const float b = line[pos];
      line[pos] = s + b * 0.5f;
      // Each all-pass stage uses gain 0.5 on both its feedback and feed-forward paths, blurring
      // the comb echoes.
      s = b - s * 0.5f;
      pos = (pos + 1) % d;
    }
  }
  return wet;
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

const std::vector<TrackInfo>& DemoTracks() {
  // Built once from Pieces on the first call, so its order matches the indices SynthesiseTrack
  // accepts.
  static const std::vector<TrackInfo> kInfos = [] {
    std::vector<TrackInfo> out;
    for (const Piece& p : Pieces()) out.push_back(p.info);
    return out;
  }();
  return kInfos;
}

std::vector<float> SynthesiseTrack(size_t index) {
  // at() throws std::out_of_range for an index past the table.
  const Piece& piece = Pieces().at(index);
  std::vector<float> dry(static_cast<size_t>(piece.info.seconds * kRate), 0.0f);
  // The chords repeat to fill the track; the last one rings out into the fade.
  const float usable = piece.info.seconds - 1.5f;
  size_t c = 0;
  for (float start = 0; start < usable; start += piece.chordSeconds, ++c) {
    const Chord& chord = piece.chords[c % piece.chords.size()];
    AddPad(dry, chord, start, std::min(piece.chordSeconds, usable - start));
    if (piece.bells) AddBell(dry, NoteHz(chord[3] + 12), start + 0.05f, 0.05f);
    size_t step = 0;
    // Plucks stop 0.5 s before `usable`; at 0.25 s spacing, a full 4 s chord gets 16 notes.
    for (float t = start; t < std::min(start + piece.chordSeconds, usable - 0.5f); t += piece.stepSeconds, ++step) {
      const int tone = piece.pattern[step % piece.pattern.size()];
      // Pattern value 4 picks the root an octave up, since the chord holds only four tones (0 to
      // 3).
      const int midi = tone == 4 ? chord[0] + 12 : chord[tone];
      // Accents on the beat; the arpeggio sits an octave above the pad.
      const float gain = (step % 4 == 0 ? 0.10f : 0.07f);
      AddPluck(dry, NoteHz(midi + 12), t, gain, piece.brightness);
    }
  }
  const std::vector<float> wet = Reverb(dry);
  std::vector<float> mix(dry.size());
  // Starting at 1e-6 keeps the gain division below finite even for a silent mix.
  float peak = 1e-6f;
  for (size_t i = 0; i < mix.size(); ++i) {
    mix[i] = dry[i] * 0.8f + wet[i] * 0.45f;
    peak = std::max(peak, std::fabs(mix[i]));
  }
  // Peak at about -4 dBFS, with short fades so that the files join without clicks.
  const float gain = 0.63f / peak;
  const size_t fadeIn = static_cast<size_t>(0.05f * kRate), fadeOut = static_cast<size_t>(1.2f * kRate);
  for (size_t i = 0; i < mix.size(); ++i) {
    float g = gain;
    // The ramps are linear: the first 0.05 s rises from 0, and the last 1.2 s falls so that the
    // final sample keeps 1/fadeOut of the gain.
    if (i < fadeIn) g *= static_cast<float>(i) / fadeIn;
    if (i + fadeOut > mix.size()) g *= static_cast<float>(mix.size() - i) / fadeOut;
    mix[i] *= g;
  }
  return mix;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(sampleRate), 4);
  PutLe(out, static_cast<uint32_t>(sampleRate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Triangular dither from a fixed hash keeps the quiet tails free of distortion.
    const float dither = CellRandom(static_cast<int>(i), 0, 7) - CellRandom(static_cast<int>(i), 1, 7);
    // Clamping before scaling, and again after adding dither, keeps the value inside int16 range.
    const long v = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f + dither);
    PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(std::clamp(v, -32768L, 32767L))), 2);
  }
  return out;
}

bool WriteMusic(const std::string& folder) {
  for (size_t i = 0; i < Pieces().size(); ++i) {
    // Stops at the first failed write; files already written stay in the folder.
    if (!WriteFile(folder + "/" + Pieces()[i].info.file, EncodeWav(SynthesiseTrack(i), kMusicSampleRate))) return false;
  }
  return true;
}

}  // namespace demogen
