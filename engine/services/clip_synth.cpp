#include "engine/services/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// xorshift32: small, fast and ours, so clips do not depend on the library's
// generators or on the scene's seed.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1].
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483647.5f - 1.0f;
    }
    // Uniform in [0, 1].
    double unit() { return 0.5 * (static_cast<double>(next()) + 1.0); }

  private:
    uint32_t state_;
};

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Attack, then an exponential fall with time constant `decay`, and a short fade
// at the very end so a note never stops on a step.
struct Envelope {
    double attack = 0.005;
    double decay = 0.2;
    double fade = 0.004;

    double at(double t, double length) const {
        double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        const double left = length - t;
        if (left < fade) level *= std::max(0.0, left / fade);
        return level;
    }
};

class Clip {
  public:
    Clip(std::string name, double seconds, bool wrap = false)
        : wrap_(wrap), samples_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0) {
        clip_.name = std::move(name);
    }

    size_t size() const { return samples_.size(); }

    // Adds a tone built from harmonics (relative amplitudes of 1f, 2f, 3f, ...),
    // optionally gliding from `hz` to `endHz` and wobbling by `vibrato` cents.
    void tone(double start, double length, double hz, double amp, const Envelope& env,
              std::initializer_list<double> harmonics = {1.0}, double endHz = 0.0,
              double vibrato = 0.0) {
        const size_t first = static_cast<size_t>(std::lround(start * kRate));
        const size_t count = static_cast<size_t>(std::lround(length * kRate));
        double phase = 0.0;
        // A steady pitch turns a phasor by the same angle every sample instead
        // of asking for a sine; start-up synthesises every clip, the music too.
        const bool steady = endHz <= 0.0 && vibrato <= 0.0;
        const double step = kTwoPi * hz / kRate;
        const double stepCos = std::cos(step), stepSin = std::sin(step);
        double re = 1.0, im = 0.0;  // cos and sin of the phase
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            if (steady) {
                const double r = re * stepCos - im * stepSin;
                im = re * stepSin + im * stepCos;
                re = r;
                if ((i & 1023) == 1023) {  // keep it on the unit circle
                    const double len = std::sqrt(re * re + im * im);
                    re /= len;
                    im /= len;
                }
            } else {
                double f = endHz > 0.0 ? hz * std::pow(endHz / hz, t / length) : hz;
                if (vibrato > 0.0)
                    f *= std::pow(2.0, vibrato / 1200.0 * std::sin(kTwoPi * 5.5 * t));
                phase += kTwoPi * f / kRate;
                re = std::cos(phase);
                im = std::sin(phase);
            }
            // sin(n x) from sin((n - 1) x) and sin((n - 2) x).
            double v = 0.0;
            double before = 0.0, now = im;
            for (double h : harmonics) {
                v += h * now;
                const double next = 2.0 * re * now - before;
                before = now;
                now = next;
            }
            add(first + i, amp * env.at(t, length) * v);
        }
    }

    // Adds noise through a one-pole low-pass whose cutoff moves from `fromHz`
    // to `toHz`; `shape` gives the loudness over the normalised time 0..1.
    template <class Shape>
    void noise(Noise& rng, double start, double length, double fromHz, double toHz, double amp,
               Shape shape) {
        const size_t first = static_cast<size_t>(std::lround(start * kRate));
        const size_t count = static_cast<size_t>(std::lround(length * kRate));
        double low = 0.0;
        double prev = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(count);
            const double cutoff = fromHz * std::pow(toHz / fromHz, u);
            const double k = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
            low += k * (rng.next() - low);
            // Difference of successive low-passed values: removes the rumble
            // below the band so the result reads as air, not hum.
            const double band = low - 0.9 * prev;
            prev = low;
            // A millisecond's rise: even a click should not start on a step.
            const double rise = std::min(1.0, static_cast<double>(i) / (0.001 * kRate));
            add(first + i, amp * rise * shape(u) * band);
        }
    }

    ClipPtr finish(double peak) {
        double top = 0.0;
        for (double s : samples_) top = std::max(top, std::abs(s));
        const double gain = top > 0.0 ? peak / top : 0.0;
        clip_.samples.resize(samples_.size());
        for (size_t i = 0; i < samples_.size(); ++i) {
            clip_.samples[i] = static_cast<float>(std::clamp(samples_[i] * gain, -1.0, 1.0));
        }
        return std::make_shared<const AudioClip>(std::move(clip_));
    }

  private:
    void add(size_t index, double value) {
        if (wrap_) {
            samples_[index % samples_.size()] += value;
        } else if (index < samples_.size()) {
            samples_[index] += value;
        }
    }

    AudioClip clip_;
    bool wrap_;
    std::vector<double> samples_;
};

// A clip sampled straight from a wave written as a function of time, in single
// precision, and scaled so that its loudest sample is `peak`. For the short
// knocks and sparkles that read best as one formula rather than notes.
ClipPtr sampled(std::string name, float seconds, float peak, float (*wave)(float t)) {
    AudioClip clip;
    clip.name = std::move(name);
    const auto n = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    clip.samples.resize(n);
    float top = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / AudioClip::kSampleRate;
        clip.samples[i] = wave(t);
        top = std::max(top, std::fabs(clip.samples[i]));
    }
    if (top > 0.0f) {
        for (float& v : clip.samples) v *= peak / top;
    }
    return std::make_shared<const AudioClip>(std::move(clip));
}

constexpr float kTwoPiF = 6.2831853f;

}  // namespace

ClipPtr ClipSynth::click() {
    Clip c("click", 0.025);
    Noise rng(0xC11C);
    c.noise(rng, 0.0, 0.025, 6000.0, 2500.0, 1.0, [](double u) { return std::exp(-u * 9.0); });
    c.tone(0.0, 0.025, 1800.0, 0.5, {0.0005, 0.004});
    return c.finish(0.6);
}

ClipPtr ClipSynth::pop() {
    Clip c("pop", 0.09);
    c.tone(0.0, 0.09, 320.0, 1.0, {0.002, 0.03}, {1.0, 0.25}, 900.0);
    return c.finish(0.7);
}

ClipPtr ClipSynth::chime() {
    Clip c("chime", 1.2);
    const double hz = noteHz(88);  // E6
    // Bell partials are not whole multiples of the fundamental.
    c.tone(0.0, 1.2, hz, 1.0, {0.002, 0.45});
    c.tone(0.0, 1.2, hz * 2.76, 0.35, {0.002, 0.2});
    c.tone(0.0, 1.2, hz * 5.40, 0.15, {0.002, 0.08});
    return c.finish(0.6);
}

ClipPtr ClipSynth::coinJingle() {
    Clip c("coin", 0.4);
    const Envelope env{0.002, 0.09};
    c.tone(0.0, 0.09, noteHz(83), 0.8, env, {1.0, 0.3, 0.15});   // B5
    c.tone(0.07, 0.33, noteHz(88), 1.0, env, {1.0, 0.3, 0.15});  // E6
    return c.finish(0.6);
}

ClipPtr ClipSynth::diceRattle() {
    Clip c("dice_rattle", 0.75);
    Noise rng(0xD1CE);
    // Clacks come closer and softer as the dice settle.
    double t = 0.0;
    double gap = 0.085;
    double amp = 1.0;
    while (t < 0.68) {
        const double length = 0.03;
        c.noise(rng, t, length, 7000.0, 3000.0, amp, [](double u) { return std::exp(-u * 7.0); });
        c.tone(t, length, 2400.0 + 1600.0 * rng.unit(), 0.35 * amp, {0.0005, 0.006});
        t += gap * (0.7 + 0.6 * rng.unit());
        gap *= 0.88;
        amp *= 0.9;
    }
    return c.finish(0.65);
}

ClipPtr ClipSynth::whoosh() {
    Clip c("whoosh", 0.5);
    Noise rng(0x5005);
    c.noise(rng, 0.0, 0.5, 400.0, 4000.0, 1.0, [](double u) { return std::sin(3.14159 * u); });
    return c.finish(0.5);
}

ClipPtr ClipSynth::successFanfare() {
    Clip c("success", 1.4);
    const Envelope pluck{0.004, 0.25};
    const int arpeggio[] = {72, 76, 79};  // C5 E5 G5
    for (int i = 0; i < 3; ++i) {
        c.tone(0.12 * i, 0.3, noteHz(arpeggio[i]), 0.7, pluck, {1.0, 0.4, 0.2});
    }
    const Envelope ring{0.01, 0.5};
    for (int note : {72, 76, 79, 84}) {  // the C major chord with the octave on top
        c.tone(0.36, 1.04, noteHz(note), 0.45, ring, {1.0, 0.4, 0.2});
    }
    return c.finish(0.7);
}

ClipPtr ClipSynth::failTone() {
    Clip c("fail", 1.1);
    const Envelope held{0.01, 0.6};
    const Envelope dying{0.01, 0.2};
    const std::initializer_list<double> reedy = {1.0, 0.5, 0.25, 0.12};
    // G4 and E4, then C4 sagging a semitone and wobbling as it dies away.
    c.tone(0.0, 0.25, noteHz(67), 0.8, held, reedy);
    c.tone(0.25, 0.25, noteHz(64), 0.8, held, reedy);
    c.tone(0.5, 0.6, noteHz(60), 0.8, dying, reedy, noteHz(59), 25.0);
    return c.finish(0.6);
}

ClipPtr ClipSynth::musicLoop() {
    constexpr double kBeat = 60.0 / 96.0;
    constexpr int kBeatsPerChord = 4;
    // C, A minor, F, G: root position triads as MIDI notes.
    constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const double length = kBeat * kBeatsPerChord * 4;
    // Notes that ring past the end are folded back onto the start.
    Clip c("music_loop", length, true);

    const Envelope pad{0.4, 2.5, 0.3};
    const Envelope pluck{0.005, 0.22};
    for (int chord = 0; chord < 4; ++chord) {
        const double start = chord * kBeat * kBeatsPerChord;
        for (int note : kChords[chord]) {
            c.tone(start, kBeat * kBeatsPerChord + 0.3, noteHz(note), 0.18, pad, {1.0, 0.15});
        }
        c.tone(start, kBeat * kBeatsPerChord, noteHz(kChords[chord][0] - 12), 0.22,
               {0.02, 1.2, 0.2}, {1.0, 0.3});
        // Eighth notes up and down the chord, an octave above.
        const int pattern[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            const int note = kChords[chord][pattern[step]] + 12;
            c.tone(start + step * kBeat * 0.5, kBeat * 0.5 + 0.15, noteHz(note), 0.16, pluck,
                   {1.0, 0.35, 0.1});
        }
    }
    return c.finish(0.35);
}

ClipPtr ClipSynth::chop() {
    Clip c("chop", 0.16);
    Noise rng(0xC40B);
    c.tone(0.0, 0.16, 190.0, 1.0, {0.001, 0.035}, {1.0, 0.5, 0.2}, 120.0);
    c.noise(rng, 0.0, 0.12, 2400.0, 700.0, 0.9, [](double u) { return std::exp(-u * 6.0); });
    return c.finish(0.5);
}

ClipPtr ClipSynth::crack() {
    Clip c("crack", 0.14);
    Noise rng(0x570E);
    c.noise(rng, 0.0, 0.14, 7000.0, 1800.0, 1.0, [](double u) { return std::exp(-u * 8.0); });
    c.tone(0.0, 0.06, 950.0, 0.45, {0.0005, 0.012}, {1.0, 0.3});
    return c.finish(0.5);
}

ClipPtr ClipSynth::rustle() {
    Clip c("rustle", 0.3);
    Noise rng(0x1EAF);
    c.noise(rng, 0.0, 0.22, 2500.0, 6000.0, 0.8, [](double u) { return std::sin(3.14159 * u); });
    c.tone(0.16, 0.14, 260.0, 0.9, {0.003, 0.04}, {1.0, 0.2}, 170.0);
    return c.finish(0.45);
}

ClipPtr ClipSynth::clank() {
    Clip c("clank", 0.32);
    Noise rng(0x1209);
    const double hz = 1180.0;
    c.tone(0.0, 0.32, hz, 1.0, {0.0008, 0.08});
    c.tone(0.0, 0.32, hz * 2.76, 0.45, {0.0008, 0.04});
    c.tone(0.0, 0.32, hz * 4.1, 0.2, {0.0008, 0.02});
    c.noise(rng, 0.0, 0.03, 8000.0, 3000.0, 0.5, [](double u) { return 1.0 - u; });
    return c.finish(0.45);
}

ClipPtr ClipSynth::plankKnock() {
    Clip c("plank", 0.2);
    for (double at : {0.0, 0.09}) c.tone(at, 0.1, 420.0, 1.0, {0.001, 0.02}, {1.0, 0.6, 0.15});
    return c.finish(0.5);
}

ClipPtr ClipSynth::thud() {
    Clip c("brick", 0.18);
    Noise rng(0xB41C);
    c.tone(0.0, 0.18, 140.0, 1.0, {0.002, 0.04}, {1.0, 0.35}, 95.0);
    c.noise(rng, 0.0, 0.08, 1200.0, 400.0, 0.6, [](double u) { return std::exp(-u * 5.0); });
    return c.finish(0.5);
}

ClipPtr ClipSynth::anvil() {
    Clip c("ingot", 0.35);
    const double hz = 820.0;
    c.tone(0.0, 0.35, hz, 1.0, {0.0008, 0.11});
    c.tone(0.0, 0.35, hz * 2.4, 0.5, {0.0008, 0.06});
    c.tone(0.0, 0.35, hz * 3.9, 0.25, {0.0008, 0.03});
    return c.finish(0.45);
}

ClipPtr ClipSynth::piePop() {
    Clip c("pie", 0.22);
    const Envelope soft{0.004, 0.05};
    c.tone(0.0, 0.1, noteHz(76), 0.9, soft, {1.0, 0.2});    // E5
    c.tone(0.08, 0.14, noteHz(81), 1.0, soft, {1.0, 0.2});  // A5
    return c.finish(0.45);
}

ClipPtr ClipSynth::refuse() {
    Clip c("no", 0.26);
    const Envelope buzz{0.004, 0.05};
    const std::initializer_list<double> reedy = {1.0, 0.6, 0.35, 0.2};
    c.tone(0.0, 0.1, 196.0, 1.0, buzz, reedy, 185.0);
    c.tone(0.13, 0.12, 174.6, 1.0, buzz, reedy, 165.0);
    return c.finish(0.45);
}

ClipPtr ClipSynth::treeFall() {
    Clip c("fall", 0.9);
    Noise rng(0xFA11);
    // The trunk creaks as it tips, then the crown lands in a crash of twigs.
    c.tone(0.0, 0.45, 150.0, 0.5, {0.08, 0.3}, {1.0, 0.7, 0.5, 0.3}, 110.0, 40.0);
    c.noise(rng, 0.42, 0.48, 3500.0, 600.0, 1.0, [](double u) { return std::exp(-u * 4.0); });
    c.tone(0.42, 0.3, 90.0, 0.8, {0.002, 0.08}, {1.0, 0.4});
    return c.finish(0.5);
}

ClipPtr ClipSynth::knock() {
    // A low tone that falls a little, with its octave dying faster.
    return sampled("tap", 0.09f, 0.8f, [](float t) {
        const float pitch = 520.0f - 900.0f * t;
        return std::sin(kTwoPiF * pitch * t) * std::exp(-t * 55.0f) +
               0.35f * std::sin(kTwoPiF * 2.0f * pitch * t) * std::exp(-t * 90.0f);
    });
}

ClipPtr ClipSynth::sparkle() {
    // A5 then E6, each struck anew, with a quarter-millisecond rise.
    return sampled("upgrade", 0.45f, 0.7f, [](float t) {
        const float f = t < 0.09f ? 880.0f : 1318.5f;
        const float local = t < 0.09f ? t : t - 0.09f;
        return std::sin(kTwoPiF * f * t) * std::exp(-local * 14.0f) *
               std::min(1.0f, local * 400.0f);
    });
}

std::vector<ClipPtr> ClipSynth::all() {
    return {click(),          pop(),        chime(),     coinJingle(), diceRattle(), whoosh(),
            successFanfare(), failTone(),   musicLoop(), chop(),       crack(),      rustle(),
            clank(),          plankKnock(), thud(),      anvil(),      piePop(),     refuse(),
            treeFall(),       knock(),      sparkle()};
}

}  // namespace eng
