// Background music composed from a seed: a four-chord progression under bass,
// arpeggios, a pad, drums and, in the second section, a short repeated melody.
// Tracks are finite, so the music player can pick the next one when one ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/audio/dsp.h"
#include "platform/audio/voices.h"

namespace tolvan::voices {
namespace {

using dsp::kTwoPi;

enum class Inst { Bass, Pad, Arp, Lead, Kick, Snare, HatClosed, HatOpen };

struct Note {
  double start;
  double end;  // audible end, release included
  double dur;  // held length, before the release
  float freq;
  float vel;
  Inst inst;
  uint64_t salt;  // keeps drum noise of different hits apart
};

// Progressions as scale degrees, one chord a bar.
constexpr int kProgressions[][4] = {
    {0, 5, 3, 4},  // i–VI–iv–v / I–vi–IV–V
    {0, 4, 5, 3},  // I–V–vi–IV
    {5, 3, 0, 4},  // vi–IV–I–V
    {1, 4, 0, 5},  // ii–V–I–vi
};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajorPenta[5] = {0, 2, 4, 7, 9};
constexpr int kMinorPenta[5] = {0, 3, 5, 7, 10};

// Melody rhythms over two bars in eighths: 1 starts a note.
constexpr int kRhythms[][16] = {
    {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0},
};
// Bass lines over one bar in eighths: 0 root, 1 fifth, 2 octave, -1 rest.
constexpr int kBassLines[][8] = {
    {0, -1, 0, 2, -1, 0, 1, -1},
    {0, 0, -1, 0, 1, -1, 2, 1},
    {0, -1, -1, 0, 0, -1, 1, 0},
};
// Arpeggio orders over one bar in eighths, indexing chord tones across two octaves.
constexpr int kArpeggios[][8] = {
    {0, 1, 2, 3, 4, 3, 2, 1},
    {0, 2, 1, 3, 2, 4, 3, 5},
    {0, 1, 2, 1, 3, 2, 4, 2},
};

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    s_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

enum class Section { Intro, A, B, Outro };

class Composer {
 public:
  explicit Composer(const MusicTrackPlan& plan) : p_(plan), rng_(plan.seed) {
    beat_ = 60.0 / p_.bpm;
    bar_ = 4 * beat_;
    scale_ = p_.minor ? kMinor : kMajor;
    penta_ = p_.minor ? kMinorPenta : kMajorPenta;
    bass_ = kBassLines[rng_.Below(3)];
    arp_ = kArpeggios[rng_.Below(3)];
    rhythm_ = kRhythms[rng_.Below(3)];
    melody_ = ComposeMelody();
  }

  std::vector<Note> Compose() {
    for (int b = 0; b < p_.bars; ++b) Bar(b);
    std::sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    return std::move(notes_);
  }

 private:
  Section SectionOf(int bar) const {
    if (bar < 4) return Section::Intro;
    if (bar >= p_.bars - 4) return Section::Outro;
    return ((bar - 4) / 8) % 2 == 0 ? Section::A : Section::B;
  }

  // MIDI note of a scale degree (any integer; wraps into octaves) above the root.
  int Degree(int d) const {
    const int oct = d >= 0 ? d / 7 : (d - 6) / 7;
    return p_.rootNote + 12 * oct + scale_[d - 7 * oct];
  }
  // Chord tone i (0, 1, 2 = root, third, fifth; 3.. the next octave) of a degree.
  int ChordTone(int degree, int i) const { return Degree(degree + 2 * (i % 3)) + 12 * (i / 3); }

  void Add(Inst inst, double start, double dur, double release, int midi, float vel) {
    notes_.push_back({start, start + dur + release, dur, static_cast<float>(dsp::MidiToHz(midi)), vel, inst,
                      static_cast<uint64_t>(notes_.size()) + 1});
  }
  void Drum(Inst inst, double start, float vel) {
    const double len = inst == Inst::Kick ? 0.45 : inst == Inst::Snare ? 0.3 : inst == Inst::HatOpen ? 0.35 : 0.08;
    Add(inst, start, len, 0, 0, vel);
  }

  void Bar(int b) {
    const Section s = SectionOf(b);
    const double t = b * bar_, e = beat_ / 2;
    const int degree = kProgressions[p_.progression % 4][b % 4];
    const bool lastOfSection = SectionOf(b + 1) != s;

    // Pad: the chord held through the bar.
    if (s != Section::A || b % 2 == 0)
      for (int i = 0; i < 3; ++i)
        Add(Inst::Pad, t, bar_ * (s == Section::A ? 2 : 1), 0.5, ChordTone(degree, i) + 12, 1);

    if (s == Section::A || s == Section::B || (s == Section::Outro && b < p_.bars - 2))
      for (int i = 0; i < 8; ++i) {
        if (bass_[i] < 0) continue;
        const int note = Degree(degree) - 12 + (bass_[i] == 1 ? 7 : bass_[i] == 2 ? 12 : 0);
        Add(Inst::Bass, t + i * e, e * 0.9, 0.08, note, i == 0 ? 1.0f : 0.8f);
      }

    if (s == Section::A || s == Section::B)
      for (int i = 0; i < 8; ++i) Add(Inst::Arp, t + i * e, 0.6, 0, ChordTone(degree, arp_[i]) + 12, i % 2 ? 0.7f : 1);

    if (s == Section::B) {
      const int half = (b - 4) % 4;  // which quarter of the four-bar melody
      for (const auto& m : melody_)
        if (m.bar == half) Add(Inst::Lead, t + m.slot * e, m.len * e * 0.95, 0.12, m.note, 1);
    }

    // Drums: hats from the start, the full kit in the sections, a fill to close each one.
    const bool kit = s == Section::A || s == Section::B || (s == Section::Intro && b == 3) ||
                     (s == Section::Outro && b < p_.bars - 2);
    for (int i = 0; i < 8; ++i) {
      if (s != Section::Outro || b < p_.bars - 1)
        Drum(i % 2 && (i == 7 || rng_.Below(6) == 0) ? Inst::HatOpen : Inst::HatClosed, t + i * e, i % 2 ? 0.6f : 1.0f);
      if (!kit) continue;
      if (i == 0 || i == 4 || (i == 5 && b % 2 == 1)) Drum(Inst::Kick, t + i * e, 1);
      if (i == 2 || i == 6) Drum(Inst::Snare, t + i * e, 1);
    }
    if (kit && lastOfSection)
      for (int i = 0; i < 4; ++i) Drum(Inst::Snare, t + 3 * beat_ + i * beat_ / 4, 0.5f + 0.15f * i);
  }

  struct MelodyNote {
    int bar, slot, len, note;
  };
  // Two phrases of two bars on the same rhythm; strong beats land on chord tones,
  // the rest walks the pentatonic scale.
  std::vector<MelodyNote> ComposeMelody() {
    std::vector<MelodyNote> out;
    int idx = 5 + rng_.Below(3);  // position in the pentatonic ladder (two octaves)
    for (int phrase = 0; phrase < 2; ++phrase)
      for (int slot = 0; slot < 16; ++slot) {
        if (!rhythm_[slot]) continue;
        int len = 1;
        while (slot + len < 16 && !rhythm_[slot + len] && len < 4) ++len;
        idx = std::clamp(idx + rng_.Below(5) - 2, 2, 10);
        int note = p_.rootNote + 12 + 12 * (idx / 5) + penta_[idx % 5];
        const int bar = phrase * 2 + slot / 8;
        if (slot % 8 == 0) note = NearestChordTone(note, kProgressions[p_.progression % 4][bar]);
        out.push_back({bar, slot % 8, len, note});
      }
    // The answer resolves on the tonic.
    if (!out.empty()) out.back().note = NearestChordTone(out.back().note, 0);
    return out;
  }

  int NearestChordTone(int note, int degree) const {
    int best = note, bestDist = 1 << 20;
    for (int oct = -1; oct <= 5; ++oct)
      for (int i = 0; i < 3; ++i) {
        const int c = ChordTone(degree, i) + 12 * oct;
        if (std::abs(c - note) < bestDist) {
          bestDist = std::abs(c - note);
          best = c;
        }
      }
    return best;
  }

  MusicTrackPlan p_;
  Rng rng_;
  double beat_, bar_;
  const int* scale_;
  const int* penta_;
  const int* bass_;
  const int* arp_;
  const int* rhythm_;
  std::vector<MelodyNote> melody_;
  std::vector<Note> notes_;
};

double Hiss(double t, uint64_t salt) {
  return 0.5 * (dsp::HeldNoise(t, kSampleRate, salt) - dsp::HeldNoise(t - 1.0 / kSampleRate, kSampleRate, salt));
}

// One note's sample at `tn` seconds after its start.
double Play(const Note& n, double t, double tn) {
  const double ph = kTwoPi * n.freq * tn;
  const double released = tn > n.dur ? tn - n.dur : 0.0;
  switch (n.inst) {
    case Inst::Bass: {
      const double env = std::min(tn / 0.005, 1.0) * std::exp(-2.5 * tn) * std::exp(-released / 0.025);
      return 0.30 * env * (std::sin(ph) + 0.35 * std::sin(2 * ph) + 0.12 * std::sin(3 * ph));
    }
    case Inst::Pad: {
      const double a = std::min(tn / 0.35, 1.0);
      const double env = a * a * (3 - 2 * a) * std::exp(-released / 0.15);
      return 0.06 * env * (0.5 * (std::sin(ph) + std::sin(ph * 1.004 + 1)) + 0.2 * std::sin(2.002 * ph));
    }
    case Inst::Arp: {
      const double env = std::min(tn / 0.003, 1.0) * std::exp(-7 * tn);
      return 0.09 * env *
             (std::sin(ph) + 0.4 * std::exp(-8 * tn) * std::sin(2 * ph) + 0.2 * std::exp(-14 * tn) * std::sin(3 * ph));
    }
    case Inst::Lead: {
      const double vib = tn > 0.2 ? 0.004 * std::sin(kTwoPi * 5 * tn) : 0.0;
      const double p = ph * (1 + vib);
      const double env = std::min(tn / 0.02, 1.0) * (0.6 + 0.4 * std::exp(-3 * tn)) * std::exp(-released / 0.04);
      return 0.11 * env * (std::sin(p) - std::sin(3 * p) / 9 + std::sin(5 * p) / 25 + 0.2 * std::sin(2 * p));
    }
    case Inst::Kick: {
      const double body = std::sin(kTwoPi * (45 * tn + 110.0 / 30.0 * (1 - std::exp(-30 * tn)))) * std::exp(-6 * tn);
      const double click = tn < 0.003 ? 0.3 * dsp::HeldNoise(t, kSampleRate, n.salt) : 0.0;
      return 0.5 * n.vel * (body + click);
    }
    case Inst::Snare:
      return n.vel * (0.22 * dsp::HeldNoise(t, 24000, n.salt) * std::exp(-16 * tn) +
                      0.18 * std::sin(kTwoPi * 185 * tn) * std::exp(-22 * tn));
    case Inst::HatClosed:
      return 0.16 * n.vel * Hiss(t, n.salt) * std::exp(-55 * tn);
    case Inst::HatOpen:
      return 0.10 * n.vel * Hiss(t, n.salt) * std::exp(-9 * tn);
  }
  return 0;
}

class MusicVoice : public Voice {
 public:
  explicit MusicVoice(const MusicTrackPlan& plan)
      : notes_(Composer(plan).Compose()), length_(MusicTrackLength(plan)), bar_(4 * 60.0 / plan.bpm) {
    for (const auto& n : notes_) longest_ = std::max(longest_, n.end - n.start);
  }

  void Render(float* out, int frames, double t0, double step, const SoundControls&) override {
    const double t1 = t0 + frames * step;
    // Only the notes sounding somewhere in this block.
    active_.clear();
    auto it = std::lower_bound(notes_.begin(), notes_.end(), t0 - longest_,
                               [](const Note& n, double t) { return n.start < t; });
    for (; it != notes_.end() && it->start <= t1; ++it)
      if (it->end > t0) active_.push_back(&*it);

    for (int i = 0; i < frames; ++i) {
      const double t = t0 + i * step;
      if (t < 0 || t >= length_) {
        out[i] = 0;
        continue;
      }
      double v = 0;
      for (const Note* n : active_) {
        const double tn = t - n->start;
        if (tn < 0 || t >= n->end) continue;
        // A short fade at each note's end so a cut never clicks.
        v += Play(*n, t, tn) * std::min(1.0, (n->end - t) / 0.01);
      }
      // Gentle fade-in and a fade across the last bar, so the track ends rather than stops.
      const double fade = std::min({t / 0.05, (length_ - t) / bar_, 1.0});
      out[i] = static_cast<float>(0.8 * fade * v);
    }
  }

 private:
  std::vector<Note> notes_;
  double length_, bar_;
  double longest_ = 0;
  std::vector<const Note*> active_;
};

}  // namespace

std::unique_ptr<Voice> Music(int track) { return std::make_unique<MusicVoice>(kMusicTracks[track]); }

}  // namespace tolvan::voices
