// Synthesises the sample data set's music and sound effects from the two sound-name lists:
//   soundsynth <bgmlist.txt> <selist.txt> <output folder>
// The lists are UTF-8 "key,file" lines; every file they name is made (music as Ogg Vorbis, effects
// as WAV or Ogg by their extension), and so is the battle cue "リーチ.ogg".

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SoundWriters.h"

namespace {

constexpr int kMusicRate = 44100;
constexpr double kMusicSeconds = 8.0;

// 32-bit FNV-1a; unsigned arithmetic wraps, and the same name always gives the same seed, so each
// file's sound follows from its name alone.
uint32_t Hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// A small deterministic generator, so the data set is the same on every build.
struct Lcg {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  // Drops the low 8 bits of the state, whose periods are short; n must be positive.
  int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

// Equal temperament around A4 = 440 Hz: -12 gives 220 Hz, 3 gives about 523.25 Hz.
double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds one note into the stereo interleaved buffer rather than replacing what is there, and stops
// at the buffer's end, so notes running past 8 seconds are cut. Each note rises over 10 ms, decays
// to e^-3 (about 5%) by its length, and is weighted by 1 - pan on the left and 1 + pan on the
// right.
void AddNote(std::vector<float>& out, double startSec, double lengthSec, double hz, float amp,
             float pan) {
  const auto start = static_cast<size_t>(startSec * kMusicRate);
  const auto length = static_cast<size_t>(lengthSec * kMusicRate);
  for (size_t i = 0; i < length && (start + i) * 2 + 1 < out.size(); ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    const double attack = std::min(1.0, t / 0.01);
    const double release = std::exp(-3.0 * t / lengthSec);
    const double phase = 2.0 * M_PI * hz * t;
    const double v = (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase)) *
                     attack * release * amp;
    out[(start + i) * 2] += static_cast<float>(v * (1.0f - pan));
    out[(start + i) * 2 + 1] += static_cast<float>(v * (1.0f + pan));
  }
}

// A looping tune: a bass line and a pentatonic melody, key and tempo taken from the name.
std::vector<float> Music(const std::string& name) {
  Lcg rng{Hash(name)};
  // The root lies 12 to 1 semitones below A4; the tempo is 90 to 159 beats a minute, so at 120 a
  // beat is 0.5 s and the 8 seconds hold 16 beats.
  const int root = -12 + rng.Below(12);
  const double beat = 60.0 / (90 + rng.Below(70));
  constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  std::vector<float> out(static_cast<size_t>(kMusicSeconds * kMusicRate) * 2, 0.0f);
  const int beats = static_cast<int>(kMusicSeconds / beat);
  for (int b = 0; b < beats; ++b) {
    // A bass note every fourth beat, an octave below the root and lasting four beats.
    if (b % 4 == 0)
      AddNote(out, b * beat, beat * 4, NoteHz(root - 12 + kScale[rng.Below(4)]), 0.18f, 0.0f);
    // Most beats, about four in five, get a melody note, panned left, centre or right.
    if (rng.Below(5) != 0) {
      const float pan = (rng.Below(3) - 1) * 0.3f;
      AddNote(out, b * beat, beat * (1 + rng.Below(2)), NoteHz(root + kScale[rng.Below(8)]), 0.16f,
              pan);
    }
  }
  // Overlapping notes can sum past 1, so the mix is clamped before encoding.
  for (float& s : out) s = std::clamp(s, -0.95f, 0.95f);
  return out;
}

// A short mono effect: a chirp up or down, a noise burst or a two-tone blip.
std::vector<float> Effect(const std::string& name, int rate) {
  Lcg rng{Hash(name)};
  const int style = rng.Below(4);
  // Each effect is 0.15 to 0.49 s long, with a base of 300 to 1199 Hz.
  const double seconds = 0.15 + rng.Below(35) / 100.0;
  const auto frames = static_cast<size_t>(seconds * rate);
  const double base = 300.0 + rng.Below(900);
  std::vector<float> out(frames);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-4.0 * t / seconds);
    double hz = base;
    // Style 0 sweeps from base up to three times it, style 1 from three times down to base, and
    // style 3 steps up by half halfway through.
    if (style == 0) hz = base * (1.0 + 2.0 * t / seconds);
    if (style == 1) hz = base * (3.0 - 2.0 * t / seconds);
    if (style == 3) hz = t < seconds / 2 ? base : base * 1.5;
    // Phase is accumulated rather than computed from t, so the sweeps stay continuous.
    phase += 2.0 * M_PI * hz / rate;
    double v = std::sin(phase);
    // Noise draws on the same generator, so it too comes out the same on every run.
    if (style == 2) v = (static_cast<double>(rng.Next() >> 8) / (1 << 23)) * 2.0 - 1.0;
    out[i] = static_cast<float>(0.8 * v * envelope);
  }
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "soundsynth: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(out);
}

bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "soundsynth: cannot read %s\n", path.string().c_str());
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The file names of a list, up to its "//" line.
std::set<std::string> FilesOf(const std::string& text) {
  std::set<std::string> files;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Reading stops at the first line that holds "//" anywhere.
    if (line.find("//") != std::string::npos) break;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // The file is the text after the first run of commas, up to the next comma: "title,bgm1.ogg,x"
    // and "title,,bgm1.ogg" both give "bgm1.ogg". The set sorts the names and drops duplicates.
    const size_t start = line.find_first_not_of(',', comma);
    if (start == std::string::npos) continue;
    files.insert(line.substr(start, line.find(',', start) - start));
  }
  return files;
}

bool WriteEffect(const std::filesystem::path& dir, const std::string& file) {
  // ".wav" anywhere in the name picks mono 16-bit WAV at 22050 Hz; any other name gets mono Ogg at
  // 44100 Hz.
  if (file.find(".wav") != std::string::npos) {
    constexpr int kRate = 22050;
    return WriteFile(dir / file,
                     soundsynth::EncodeWav(soundsynth::ToPcm16(Effect(file, kRate)), 1, kRate));
  }
  return WriteFile(dir / file,
                   soundsynth::EncodeOgg(Effect(file, kMusicRate), 1, kMusicRate, 0.3f));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: soundsynth <bgmlist.txt> <selist.txt> <output folder>\n");
    return 2;
  }
  std::string bgm, se;
  // Exit 2 for wrong usage, 1 for a list that can't be read or a file that can't be written.
  if (!ReadText(argv[1], bgm) || !ReadText(argv[2], se)) return 1;
  const std::filesystem::path dir = argv[3];
  std::filesystem::create_directories(dir);
  bool ok = true;
  for (const std::string& file : FilesOf(bgm)) {
    // Once ok is false, && skips the remaining writes.
    ok = ok && WriteFile(dir / file, soundsynth::EncodeOgg(Music(file), 2, kMusicRate, 0.1f));
  }
  std::set<std::string> effects = FilesOf(se);
  // A set, so a list that already names it still makes it only once.
  effects.insert("リーチ.ogg");
  for (const std::string& file : effects) ok = ok && WriteEffect(dir, file);
  return ok ? 0 : 1;
}
