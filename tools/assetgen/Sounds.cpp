// Every sound effect and both music loops, synthesised.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

namespace {

// Samples per second. Times and durations below are in seconds and become sample indexes through
// this factor.
constexpr float kRate = 44100.0f;
constexpr float kPi = 3.14159265f;

using Buf = std::vector<float>;

// Pseudo-random source whose whole state is one 32-bit word, so a given seed yields the same
// samples on every run. The constructor's multiplier is odd, so different seeds give different
// states, and neighbours such as 20 and 21 start far apart.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1) {}
    float next() {
        // Unsigned overflow wraps, and that wrap is the modulus this recurrence depends on; a
        // signed type would not do.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and maps them to -1 up to just
        // below 1: 0 gives -1, 8388608 gives 0.
        return ((s >> 8) & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
};

// Starts silent because tone() and noise() add to what is already there. A fractional sample is
// cut off; 0.5 s gives 22050 samples.
Buf make(float seconds) {
    return Buf(static_cast<size_t>(seconds * kRate), 0.0f);
}
// Equal temperament: note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz. Fractions are
// valid and fall between keys.
float midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// A tone whose frequency glides exponentially from f0 to f1, with attack and decay.
void tone(Buf& b, float start, float dur, float f0, float f1, float amp, float attack, float decay,
          int wave = 0, float vibrato = 0) {
    // Samples are added to the buffer, so sounds can be layered, and whatever would run past its
    // end is dropped.
    size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    float phase = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = i / kRate, u = t / dur;
        // The glide moves by equal ratios, so 1400 to 700 Hz passes 990 Hz halfway, not 1050. That
        // needs f0 and f1 above zero. Vibrato is a fraction of the frequency: 0.01 sways it by 1%
        // either way, 5.5 times a second.
        float f = f0 * std::pow(f1 / f0, u) * (1.0f + vibrato * std::sin(2 * kPi * 5.5f * t));
        // The phase is summed step by step because the frequency changes; computing it as f * t
        // would bend the glide. It is counted in cycles and kept in 0..1, which the triangle and
        // saw formulas expect.
        phase += f / kRate;
        phase -= std::floor(phase);
        float v;
        switch (wave) {
            case 1:
                v = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;  // triangle
            case 2:
                // tanh flattens the peaks of the tripled sine; the top reaches about 0.8.
                v = std::tanh(3.0f * std::sin(2 * kPi * phase)) * 0.8f;
                break;  // soft square
            case 3:
                v = 2.0f * phase - 1.0f;
                break;  // saw
            default:
                v = std::sin(2 * kPi * phase);
        }
        // The decay runs from the start of the note, not from the end of the attack, so a long
        // attack with a short decay stays below full level. The lower bounds avoid dividing by
        // zero.
        float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / std::max(decay, 1e-4f));
        float tail = std::min(1.0f, (dur - t) / 0.01f);  // no click at the end
        b[s0 + i] += v * amp * env * tail;
    }
}

// Filtered noise burst: centre frequency glides f0 -> f1 (two-pole band-pass).
void noise(Buf& b, float start, float dur, float f0, float f1, float q, float amp, float attack, float decay,
           uint32_t seed) {
    Noise rng(seed);
    size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    float y1 = 0, y2 = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = i / kRate, u = t / dur;
        float f = f0 * std::pow(f1 / f0, u);
        // The cap keeps the centre below half the sample rate (22050 Hz), beyond which the filter
        // would fold back to a lower pitch.
        float w = 2 * kPi * std::min(f, 18000.0f) / kRate;
        // Pole radius: a larger q brings it nearer to 1, giving a narrower band and a longer ring.
        // At 3000 Hz with q = 1, w is 0.427 and r about 0.81. Any positive q keeps r below 1, so
        // the filter stays stable.
        float r = std::exp(-w / (2 * q));
        float x = rng.next();
        // The (1 - r) factor lowers the input as the resonance sharpens, which offsets part of the
        // gain that a narrow band builds up.
        float y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
        // The older output must be saved before y1 is replaced, or both delays would hold the same
        // sample.
        y2 = y1;
        y1 = y;
        float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / std::max(decay, 1e-4f));
        float tail = std::min(1.0f, (dur - t) / 0.01f);
        // The factor 3 makes up for level lost in the filter, so that amp values are roughly
        // comparable with those of tone().
        b[s0 + i] += y * amp * env * tail * 3.0f;
    }
}

// Four sine partials, two of them off the whole-number ratios, which gives the metallic colour.
// Higher partials die sooner: with decay 0.1 the one at 4.2 times the pitch decays in 0.024 s. The
// length of four decays lets the lowest fall to about 2% before it is cut, so a buffer needs start
// + 4 * decay to hold the whole ring.
void bell(Buf& b, float start, float f, float amp, float decay) {
    const float partials[][2] = {{1, 1}, {2.0f, 0.5f}, {3.01f, 0.25f}, {4.2f, 0.15f}};
    for (auto& p : partials) tone(b, start, decay * 4, f * p[0], f * p[0], amp * p[1], 0.002f, decay / p[0]);
}

// Scales to a fixed peak so every effect is audible and none clips.
Buf normalise(Buf b, float peak = 0.85f) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent buffer has no peak to divide by and is left as it is.
    if (m > 0)
        for (float& v : b) v *= peak / m;
    // Fade the last 5 ms so the file never ends on a step.
    size_t f = std::min<size_t>(b.size(), 220);
    // Walks backwards from the end: i = 0 is the last sample and becomes exactly 0, while the
    // 220th from the end is nearly untouched. The size limit above makes short and empty buffers
    // work too.
    for (size_t i = 0; i < f; ++i) b[b.size() - 1 - i] *= i / float(f);
    return b;
}

// An octave drop supplies the body and a 20 ms noise tick the sharp edge.
Buf click() {
    Buf b = make(0.12f);
    tone(b, 0, 0.1f, 1400, 700, 0.8f, 0.001f, 0.025f);
    noise(b, 0, 0.02f, 3000, 3000, 1.0f, 0.3f, 0.0005f, 0.005f, 1);
    return normalise(b, 0.7f);
}
// The envelope is a ramp times a decay, so it peaks at 35% of dur, before the ramp is complete:
// 0.14 s into a 0.4 s sweep. Raising f1 above f0 makes the sweep climb.
Buf whoosh(float dur, float f0, float f1, uint32_t seed) {
    Buf b = make(dur + 0.05f);
    noise(b, 0, dur, f0, f1, 1.2f, 1.0f, dur * 0.45f, dur * 0.35f, seed);
    return normalise(b, 0.7f);
}
// Four layers: a falling wet burst, a low body, a higher triangle 40 ms later and a late spray.
// `squelch` only moves the first burst's starting frequency, so it sets brightness, not length.
// The second burst has its own seed so that it does not repeat the first one's noise.
Buf splat(float pitch, float squelch, uint32_t seed) {
    Buf b = make(0.45f);
    noise(b, 0, 0.3f, 1800 * squelch, 400, 0.8f, 1.0f, 0.002f, 0.06f, seed);
    tone(b, 0.005f, 0.2f, pitch * 1.8f, pitch * 0.6f, 0.8f, 0.002f, 0.05f);
    tone(b, 0.04f, 0.25f, pitch * 2.5f, pitch * 1.2f, 0.35f, 0.003f, 0.04f, 1);
    noise(b, 0.06f, 0.3f, 5000, 2500, 2.0f, 0.25f, 0.01f, 0.05f, seed + 7);
    return normalise(b);
}
// `size` lengthens the tone and its decay and scales the noise. The buffer grows faster than the
// tone, so the tone still fits: size 1 gives 0.4 s of buffer for 0.3 s of tone.
Buf pop(float pitch, float size) {
    Buf b = make(0.25f + size * 0.15f);
    tone(b, 0, 0.2f + size * 0.1f, pitch * 2.2f, pitch * 0.7f, 1.0f, 0.001f, 0.04f + size * 0.03f);
    noise(b, 0, 0.08f, 2500, 1200, 1.0f, 0.25f * size, 0.001f, 0.02f, 11);
    return normalise(b);
}
// Notes start `step` apart and overlap, as each lasts four decays; a quieter copy an octave up
// adds brightness. The result is not normalised, so callers can mix in more layers first and must
// call normalise() themselves.
Buf arpeggio(std::vector<float> notes, float step, float decay, float amp, int wave, float tailExtra = 0.6f) {
    Buf b = make(step * notes.size() + decay * 4 + tailExtra);
    for (size_t i = 0; i < notes.size(); ++i) {
        tone(b, i * step, decay * 4, midi(notes[i]), midi(notes[i]), amp, 0.004f, decay, wave);
        tone(b, i * step, decay * 4, midi(notes[i] + 12), midi(notes[i] + 12), amp * 0.25f, 0.004f,
             decay * 0.6f);
    }
    return b;
}
// `level` must be 0 to 3, as it indexes base[]. It raises the root and adds notes: level 0 plays
// 72, 76, 79 and level 3 plays six notes from 79. Six is also within scale[], which has seven
// entries.
Buf praise(int level) {
    static const float base[] = {72, 74, 76, 79};
    std::vector<float> notes;
    const float scale[] = {0, 4, 7, 12, 16, 19, 24};
    for (int i = 0; i < 3 + level; ++i) notes.push_back(base[level] + scale[i]);
    Buf b = arpeggio(notes, 0.07f, 0.12f, 0.6f, 1);
    // The modulo scatters the sparkle over one octave without a random source: 96, 101, 106, 99
    // for the first four.
    for (int i = 0; i < 4 + level * 2; ++i) bell(b, 0.1f + i * 0.05f, midi(96 + (i * 5) % 12), 0.08f, 0.08f);
    return normalise(b);
}
// `size` stretches the rumble and its decay, and the buffer by the same amount, which leaves 0.1 s
// after the rumble ends. The layers are a darkening noise, a 110 to 35 Hz thump and a brief bright
// crack.
Buf explosion(float size, uint32_t seed) {
    Buf b = make(0.9f + size * 0.5f);
    noise(b, 0, 0.8f + size * 0.5f, 1200, 90, 0.6f, 1.0f, 0.002f, 0.18f + size * 0.12f, seed);
    tone(b, 0, 0.6f, 110, 35, 0.9f, 0.002f, 0.15f + size * 0.08f);
    noise(b, 0, 0.12f, 5000, 2000, 0.8f, 0.4f, 0.001f, 0.03f, seed + 3);
    return normalise(b, 0.9f);
}
// Six narrow bursts 25 ms apart, each starting 400 Hz lower than the one before, then four high
// pure tones as falling splinters. Separate seeds keep the bursts from sounding like one repeated
// sample.
Buf iceCrack() {
    Buf b = make(0.6f);
    for (int i = 0; i < 6; ++i)
        noise(b, i * 0.025f, 0.06f, 6000 - i * 400, 3000, 3.0f, 0.7f, 0.0005f, 0.012f, 20 + i);
    const float tinkle[] = {2637, 3136, 3520, 4186};
    for (int i = 0; i < 4; ++i) tone(b, 0.05f + i * 0.04f, 0.4f, tinkle[i], tinkle[i], 0.25f, 0.001f, 0.09f);
    return normalise(b);
}
// One low knock with a dull crunch, followed by five splinter ticks. Their high q of 4 gives them
// a woody pitch instead of a hiss.
Buf woodBreak() {
    Buf b = make(0.6f);
    tone(b, 0, 0.25f, 220, 120, 0.9f, 0.001f, 0.05f, 1);
    noise(b, 0, 0.3f, 900, 500, 2.0f, 0.8f, 0.001f, 0.06f, 30);
    for (int i = 0; i < 5; ++i)
        noise(b, 0.05f + i * 0.045f, 0.05f, 1800, 1200, 4.0f, 0.4f, 0.0005f, 0.012f, 31 + i);
    return normalise(b);
}
// The partial ratios are not whole numbers, so the ear hears struck metal and not a musical note.
// Higher partials are quieter and shorter: the decays are 0.18, 0.12, 0.09 and 0.072 s. Three late
// bursts add a rattle.
Buf metalClank(float pitch) {
    Buf b = make(0.8f);
    const float partials[] = {1.0f, 2.63f, 4.25f, 5.9f};
    for (int i = 0; i < 4; ++i)
        tone(b, 0, 0.7f, pitch * partials[i], pitch * partials[i], 0.6f / (i + 1), 0.001f,
             0.18f / (1 + i * 0.5f));
    noise(b, 0, 0.05f, 4000, 4000, 1.5f, 0.4f, 0.0005f, 0.01f, 40);
    for (int i = 0; i < 3; ++i)
        noise(b, 0.12f + i * 0.07f, 0.05f, 6000, 5000, 4.0f, 0.25f, 0.0005f, 0.01f, 41 + i);
    return normalise(b);
}
// Three rising pickup notes 0.16 s apart lead to a held C major chord at 0.5 s, with a bass note
// and a cymbal-like noise on the same instant.
Buf fanfare() {
    Buf b = make(3.2f);
    const float notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        tone(b, i * 0.16f, 0.3f, midi(notes[i]), midi(notes[i]), 0.4f, 0.01f, 0.2f, 2);
        tone(b, i * 0.16f, 0.3f, midi(notes[i]) * 1.005f, midi(notes[i]) * 1.005f, 0.25f, 0.01f, 0.2f, 3);
    }
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
        tone(b, 0.5f, 2.4f, midi(n), midi(n), 0.3f, 0.02f, 0.9f, 2, 0.004f);
        // The slightly sharp saw beats against the soft square and thickens the chord: at note 72
        // (523 Hz) a 0.4% offset gives about two beats a second.
        tone(b, 0.5f, 2.4f, midi(n) * 1.004f, midi(n) * 1.004f, 0.18f, 0.02f, 0.9f, 3, 0.004f);
    }
    tone(b, 0.5f, 1.5f, midi(48), midi(48), 0.5f, 0.01f, 0.5f, 1);
    noise(b, 0.5f, 1.5f, 8000, 6000, 0.7f, 0.25f, 0.005f, 0.4f, 50);
    return normalise(b);
}
// A crack, three notes falling by semitones, then a longer one that sags a further semitone and a
// half with wider vibrato.
Buf sadSting() {
    Buf b = make(2.2f);
    noise(b, 0, 0.15f, 3000, 1500, 2.0f, 0.8f, 0.0005f, 0.03f, 60);
    const float notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        tone(b, 0.2f + i * 0.35f, 0.4f, midi(notes[i]), midi(notes[i]), 0.5f, 0.02f, 0.25f, 2, 0.01f);
    tone(b, 1.25f, 0.9f, midi(64), midi(62.5f), 0.5f, 0.02f, 0.5f, 2, 0.02f);
    return normalise(b);
}

// A seamless loop: everything is rendered into a ring, so a note that rings past the end
// continues at the start, and the last sample leads straight into the first.
struct Loop {
    // The length is rounded once from the whole loop, not bar by bar, so it is within a sample of
    // the exact time: 16 bars at 128 bpm give 1323000 samples.
    Buf b;
    float beat;
    Loop(float bpm, int bars)
        : b(static_cast<size_t>(std::lround(bars * 4 * 60.0f / bpm * kRate)), 0.0f), beat(60.0f / bpm) {}
    // Wraps every index, so `at` and the note's length may reach past the end. Nothing is
    // normalised here; levels add up until music() scales the whole ring.
    void add(const Buf& note, float at) {
        size_t s0 = static_cast<size_t>(at * kRate);
        for (size_t i = 0; i < note.size(); ++i) b[(s0 + i) % b.size()] += note[i];
    }
};

// Renders into a buffer of its own because tone() stops at a buffer's end, while Loop::add()
// wraps. tone()'s closing fade falls within `dur`, so the copy ends near zero.
Buf note(float f, float dur, float amp, int wave, float attack, float decay, float vib = 0) {
    Buf n = make(dur);
    tone(n, 0, dur, f, f, amp, attack, decay, wave, vib);
    return n;
}

// Builds the loop bar by bar from pad, bass, melody and drums. The bar count must stay a multiple
// of 4: the chords repeat every four bars and the melody every two, so the end then leads back to
// the first chord.
Buf music(bool game) {
    float bpm = game ? 128.0f : 104.0f;
    int bars = game ? 16 : 12;  // 30.0 s and 27.7 s
    Loop L(bpm, bars);
    // I - vi - IV - V in C (menu) and in D (game).
    float key = game ? 62 : 60;
    // Semitone offsets from the key. With key 60, the second row gives 57, 60, 64 (A minor).
    const float prog[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    const float bassRoot[4] = {0, -3, -7, -5};
    // Used only as a counter that hands out seeds to the drums; next() is not called on it. The
    // fixed start makes the loop identical on each run.
    Noise rng(game ? 77 : 55);
    const int mel[16] = {0, 2, 4, 2, 1, 2, 0, -1, 0, 1, 2, 4, 2, 1, 0, 0};
    for (int bar = 0; bar < bars; ++bar) {
        int c = bar % 4;
        float t0 = bar * 4 * L.beat;
        // Pad chord.
        for (float iv : prog[c]) {
            // Lasts 0.3 s longer than the bar so that chords cross-fade; in the last bar this
            // overlap lands on the first.
            Buf p = note(midi(key + iv), 4 * L.beat + 0.3f, 0.06f, 3, 0.25f, 2.5f);
            // Soften the saw with a one-pole low-pass.
            float y = 0;
            for (float& v : p) {
                // At 44100 Hz a factor of 0.08 puts the cutoff near 600 Hz, enough to push the pad
                // behind the melody.
                y += 0.08f * (v - y);
                v = y;
            }
            L.add(p, t0);
        }
        // Bass on every beat (game) or beats 1 and 3 (menu).
        for (int q = 0; q < 4; ++q) {
            if (!game && q % 2) continue;
            // Two octaves below the key. In the game loop the fourth beat jumps up a fifth: bar
            // one plays 38, 38, 38, 45.
            L.add(note(midi(key - 24 + bassRoot[c] + (q == 3 && game ? 7 : 0)), L.beat * 0.9f, 0.32f, 1,
                       0.005f, 0.25f),
                  t0 + q * L.beat);
        }
        // Melody: chord tones in eighths with a bouncy rhythm.
        for (int e = 0; e < 8; ++e) {
            // Even bars rest on the fourth and eighth steps, so the line breathes in every other
            // bar.
            if ((e == 3 || e == 7) && bar % 2 == 0) continue;
            int idx = mel[(bar * 8 + e) % 16];
            // Reads the index as a chord tone plus an octave. In the first bar 4 is tone 1 an
            // octave up (4 + 12 = 16), and -1 is tone 2 an octave down (7 - 12 = -5). Adding 3
            // before the second modulo matters because -1 % 3 is -1 in C++, which would index
            // before the row.
            float iv = prog[c][(idx % 3 + 3) % 3] + 12.0f * (idx >= 3 ? 1 : 0) + (idx < 0 ? -12.0f : 0.0f);
            float f = midi(key + 12 + iv);
            L.add(note(f, L.beat * 0.6f, game ? 0.11f : 0.09f, game ? 2 : 1, 0.004f, L.beat * 0.35f, 0.004f),
                  t0 + e * L.beat * 0.5f);
            // The menu tune gets a faint sine an octave higher for a music-box shimmer.
            if (!game)
                L.add(note(f * 2, L.beat * 0.5f, 0.03f, 0, 0.002f, L.beat * 0.2f), t0 + e * L.beat * 0.5f);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            float t = t0 + q * L.beat;
            if (game || q % 2 == 0) {
                Buf k = make(0.25f);
                tone(k, 0, 0.25f, 140, 45, 0.5f, 0.001f, 0.09f);
                L.add(k, t);
            }
            // Backbeat on beats 2 and 4 in both loops. Taking a new seed for every hit keeps the
            // noise from repeating exactly.
            if (q % 2 == 1) {
                Buf s = make(0.2f);
                noise(s, 0, 0.2f, 2500, 1800, 0.7f, game ? 0.22f : 0.12f, 0.001f, 0.05f, rng.s++);
                L.add(s, t);
            }
            for (int h = 0; h < 2; ++h) {
                Buf hat = make(0.06f);
                noise(hat, 0, 0.06f, 9000, 8000, 1.5f, game ? 0.07f : 0.04f, 0.0005f, 0.015f, rng.s++);
                L.add(hat, t + h * L.beat * 0.5f);
            }
        }
    }
    // Scaled here and not with normalise(), whose fade over the last 5 ms would leave a dip at the
    // loop point.
    float m = 0;
    for (float v : L.b) m = std::max(m, std::fabs(v));
    for (float& v : L.b) v *= 0.8f / m;
    return L.b;
}

}  // namespace

// Registers names with functions that render them; nothing is synthesised here, only when an
// entry's function is called. Those functions must therefore own or capture by value whatever they
// need.
void addSounds(Manifest& m) {
    auto fx = [&](const std::string& name, std::function<Buf()> f) {
        m.sounds.push_back({name, SoundKind::Effect, std::move(f)});
    };
    fx("Music/buttonSub.mp3", click);
    fx("Music/BoardSlide.mp3", [] { return whoosh(0.4f, 300, 1600, 2); });
    fx("Music/levelSlide.mp3", [] { return whoosh(0.25f, 600, 2400, 3); });
    // The slice blade's swish: short and high, a rising sweep of air.
    fx("Music1/Swish.mp3", [] { return whoosh(0.14f, 1400, 5200, 2); });
    // Two mirrored glides, up and then down, that overlap by 30 ms so the swap sounds like one
    // gesture.
    fx("Music/FruitExchange.mp3", [] {
        Buf b = make(0.3f);
        tone(b, 0, 0.12f, 520, 700, 0.6f, 0.003f, 0.05f, 1);
        tone(b, 0.09f, 0.15f, 700, 520, 0.6f, 0.003f, 0.05f, 1);
        return normalise(b, 0.7f);
    });
    fx("Music/FruitDropdown.mp3", [] {
        Buf b = make(0.15f);
        tone(b, 0, 0.12f, 320, 160, 0.8f, 0.001f, 0.03f);
        return normalise(b, 0.6f);
    });
    // Each fruit has its own splat: pitch and squelch differ with its size and juiciness.
    struct FruitSound {
        const char* name;
        float pitch, squelch;
    };
    const FruitSound fruits[] = {
        {"Music1/SoundBow-cm.mp3", 520, 1.2f},   {"Music1/SoundBow-xgxg.mp3", 260, 0.8f},
        {"Music1/SoundBow-baba.mp3", 380, 0.6f}, {"Music1/SoundBow-qiyi.mp3", 440, 1.0f},
        {"Music1/SoundBow-pg.mp3", 600, 1.5f},   {"Music1/SoundBow-blum.mp3", 340, 1.1f},
        {"Music1/SoundBow-hlg.mp3", 700, 1.3f},  {"Music1/SoundBow-juzi.mp3", 480, 0.9f}};
    // Seeds follow table order, so inserting or moving a row changes the noise of the fruits after
    // it.
    uint32_t seed = 100;
    for (const FruitSound& f : fruits) {
        float p = f.pitch, s = f.squelch;
        uint32_t sd = seed++;
        // Captures copies because the function runs after this loop's variables are gone.
        fx(f.name, [=] { return splat(p, s, sd); });
    }
    fx("Music/TW_juiceSound_1.mp3", [] { return splat(450, 1.0f, 120); });
    fx("Music/TW_juiceSound_2.mp3", [] { return splat(380, 0.8f, 121); });
    fx("Music/TW_juiceSound_3.mp3", [] { return splat(560, 1.3f, 122); });
    fx("Music1/BlastMed-1.mp3", [] { return pop(300, 1.0f); });
    fx("Music1/BlastMed-2.mp3", [] { return pop(340, 1.0f); });
    fx("Music1/BlastSm-1.mp3", [] { return pop(520, 0.4f); });
    fx("Music1/BlastSm-2.mp3", [] { return pop(600, 0.4f); });
    fx("Music/IceBreak.mp3", iceCrack);
    fx("Music/WoodSpiece.mp3", woodBreak);
    fx("Music/Lock.mp3", [] { return metalClank(620); });
    fx("Music/KeyDrop.mp3", [] {
        Buf b = make(0.8f);
        for (int i = 0; i < 4; ++i) bell(b, i * 0.06f, 2200.0f + i * 330, 0.3f, 0.1f);
        return normalise(b);
    });
    // C, E and G in a high octave. The last bell rings until 1.36 s, just inside the buffer.
    fx("Music/Star_Achieved.mp3", [] {
        Buf b = make(1.4f);
        bell(b, 0, midi(84), 0.5f, 0.25f);
        bell(b, 0.08f, midi(88), 0.5f, 0.25f);
        bell(b, 0.16f, midi(91), 0.5f, 0.3f);
        return normalise(b);
    });
    fx("Music/Bomb.mp3", [] { return explosion(1.0f, 200); });
    fx("Music/Red_Bomb.mp3", [] { return explosion(0.5f, 201); });
    fx("Music1/Special_BombOut.mp3", [] { return explosion(1.5f, 202); });
    fx("Music/StripeFruitFlyingOver.mp3", [] {
        Buf b = make(0.55f);
        noise(b, 0, 0.5f, 800, 5000, 1.5f, 0.7f, 0.15f, 0.2f, 210);
        for (int i = 0; i < 5; ++i) bell(b, 0.1f + i * 0.06f, midi(88 + i * 2), 0.12f, 0.06f);
        return normalise(b);
    });
    fx("Music/Bow-timefruit.mp3", [] {
        Buf b = make(0.6f);
        tone(b, 0, 0.45f, 1600, 180, 0.6f, 0.002f, 0.15f, 3);
        noise(b, 0, 0.45f, 3000, 600, 1.0f, 0.5f, 0.002f, 0.12f, 220);
        return normalise(b);
    });
    fx("Music/RainbowCombo1.mp3", [] {
        Buf b = make(1.0f);
        for (int i = 0; i < 12; ++i) bell(b, i * 0.045f, midi(72 + i * 2), 0.2f, 0.1f);
        noise(b, 0, 0.6f, 4000, 9000, 2.0f, 0.15f, 0.1f, 0.2f, 230);
        return normalise(b);
    });
    fx("Music/TargetShow.mp3", [] {
        Buf b = make(0.6f);
        bell(b, 0, midi(79), 0.5f, 0.12f);
        bell(b, 0.1f, midi(84), 0.5f, 0.15f);
        return normalise(b);
    });
    fx("Music/TargetComplete.mp3", [] {
        return normalise(arpeggio({72, 76, 79, 84, 88}, 0.08f, 0.18f, 0.5f, 1));
    });
    fx("Music/GameWin.mp3", fanfare);
    fx("Music/Medal_Bow.mp3", sadSting);
    // The decay is longer than the beeps, so they are still loud when tone()'s 10 ms fade shuts
    // them off, which gives a crisp double alert.
    fx("Music/MoveLeft.mp3", [] {
        Buf b = make(0.5f);
        tone(b, 0, 0.12f, 880, 880, 0.5f, 0.003f, 0.2f, 2);
        tone(b, 0.18f, 0.12f, 880, 880, 0.5f, 0.003f, 0.2f, 2);
        return normalise(b, 0.7f);
    });
    // The products modulo 600 and 700 scatter the chirps repeatably: i = 5 glides from 585 to 1055
    // Hz.
    fx("Music/Reorder.mp3", [] {
        Buf b = make(1.0f);
        noise(b, 0, 0.9f, 400, 3000, 1.2f, 0.5f, 0.3f, 0.4f, 240);
        for (int i = 0; i < 10; ++i)
            tone(b, i * 0.08f, 0.08f, 500.0f + (i * 137) % 600, 700.0f + (i * 211) % 700, 0.25f, 0.002f,
                 0.03f, 1);
        return normalise(b);
    });
    // A rising whistle until 0.4 s, the burst at that moment, then eight crackles from 0.5 s.
    fx("Music/Fireworks.mp3", [] {
        Buf b = make(1.3f);
        tone(b, 0, 0.4f, 900, 2600, 0.25f, 0.05f, 0.5f);
        noise(b, 0.4f, 0.6f, 2000, 300, 0.7f, 0.9f, 0.001f, 0.12f, 250);
        for (int i = 0; i < 8; ++i)
            noise(b, 0.5f + i * 0.06f, 0.04f, 6000, 4000, 3.0f, 0.3f, 0.0005f, 0.01f, 251 + i);
        return normalise(b);
    });
    fx("Music/BlastTime.mp3", [] {
        Buf b = arpeggio({60, 64, 67, 72, 76, 79, 84}, 0.06f, 0.14f, 0.5f, 2, 0.8f);
        noise(b, 0, 1.0f, 4000, 9000, 0.8f, 0.25f, 0.6f, 0.4f, 260);
        return normalise(b);
    });
    // Both voices rise an octave in the same time, so they stay four semitones apart throughout
    // the glide.
    fx("Music/WowAwesome.mp3", [] {
        Buf b = make(1.3f);
        tone(b, 0, 0.9f, midi(67), midi(79), 0.5f, 0.05f, 0.6f, 2, 0.01f);
        tone(b, 0, 0.9f, midi(71), midi(83), 0.3f, 0.05f, 0.6f, 1, 0.01f);
        for (int i = 0; i < 6; ++i) bell(b, 0.5f + i * 0.06f, midi(91 + (i % 3) * 4), 0.15f, 0.1f);
        return normalise(b);
    });
    fx("Music/Great.mp3", [] { return praise(0); });
    fx("Music/Cool.mp3", [] { return praise(1); });
    fx("Music/Excellent.mp3", [] { return praise(2); });
    fx("Music/Awesome.mp3", [] { return praise(3); });
    fx("Music/Gift_Reward.mp3", [] {
        Buf b = make(1.4f);
        for (int i = 0; i < 8; ++i) bell(b, i * 0.07f, midi(84 + (i % 4) * 3), 0.25f, 0.15f);
        return normalise(b);
    });
    fx("Flower.mp3", [] {
        Buf b = arpeggio({67, 72, 76, 79, 84}, 0.09f, 0.2f, 0.45f, 1, 0.6f);
        for (int i = 0; i < 10; ++i)
            noise(b, 0.1f + i * 0.08f, 0.05f, 3000, 2000, 2.0f, 0.2f, 0.001f, 0.015f, 270 + i);
        return normalise(b);
    });
    fx("Tip.mp3", [] {
        Buf b = make(0.7f);
        bell(b, 0, midi(81), 0.5f, 0.15f);
        bell(b, 0.12f, midi(88), 0.4f, 0.2f);
        return normalise(b, 0.7f);
    });
    fx("Music1/Special-AllSlide.ogg", [] {
        Buf b = make(0.9f);
        noise(b, 0, 0.5f, 500, 7000, 1.0f, 0.8f, 0.08f, 0.15f, 280);
        for (int i = 0; i < 8; ++i) bell(b, 0.2f + i * 0.05f, midi(84 + i), 0.15f, 0.08f);
        return normalise(b);
    });
    fx("Music1/Special-Time.ogg", [] { return normalise(arpeggio({76, 81, 88}, 0.07f, 0.15f, 0.5f, 0)); });
    fx("Music1/SpecialBa-ice.ogg", [] {
        Buf b = make(1.2f);
        noise(b, 0, 1.0f, 7000, 3000, 2.0f, 0.4f, 0.05f, 0.3f, 290);
        for (int i = 0; i < 6; ++i)
            tone(b, i * 0.08f, 0.6f, midi(96 - i * 2), midi(96 - i * 2), 0.2f, 0.002f, 0.12f);
        return normalise(b);
    });
    fx("Music1/Special_Smoke.mp3", [] {
        Buf b = make(0.7f);
        noise(b, 0, 0.65f, 900, 300, 0.6f, 1.0f, 0.04f, 0.2f, 300);
        return normalise(b, 0.7f);
    });
    fx("Music1/Speical_Zhadan.mp3", [] {
        Buf b = make(0.2f);
        noise(b, 0, 0.05f, 3500, 3000, 4.0f, 0.8f, 0.0005f, 0.008f, 310);
        tone(b, 0, 0.1f, 1800, 1800, 0.4f, 0.0005f, 0.02f);
        return normalise(b, 0.7f);
    });
    fx("Music1/TW_score_1.mp3", [] {
        Buf b = make(0.4f);
        tone(b, 0, 0.08f, midi(88), midi(88), 0.5f, 0.002f, 0.05f, 2);
        tone(b, 0.07f, 0.25f, midi(95), midi(95), 0.5f, 0.002f, 0.08f, 2);
        return normalise(b, 0.7f);
    });
    m.sounds.push_back({"Music/MainBGM.mp3", SoundKind::Music, [] { return music(false); }});
    m.sounds.push_back({"Music/GameBGM.mp3", SoundKind::Music, [] { return music(true); }});
}

}  // namespace assetgen
