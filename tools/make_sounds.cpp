// Synthesises the sixteen reminder sounds that ship with Tessaly as mono 16-bit 22050 Hz PCM WAV files.
//
// Usage: make_sounds OUTDIR   (writes OUTDIR/alarm0.wav .. OUTDIR/alarm15.wav)
//
// Every sound is computed from fixed formulas, so a run always writes the same bytes. Each is normalised to a
// peak of -3 dBFS and gets a short raised-cosine fade at both ends so that starting or cutting it never clicks.

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPeak = 0.70794578; // -3 dBFS
constexpr double kFadeIn = 0.005;
constexpr double kFadeOut = 0.020;

using Samples = std::vector<double>;
using Curve = std::function<double(double t)>; // t in seconds from the start of a voice

// One sine component of a voice: frequency ratio to the voice's pitch, gain, and an extra decay rate (1/s)
// so that upper partials can die away faster than the fundamental.
struct Partial {
    double ratio;
    double gain;
    double decay = 0.0;
};

// Notes for tables of notes: start and length in seconds, pitch in Hz.
struct Note {
    double start;
    double length;
    double freq;
};

// Adds one voice to out: pitch and envelope are curves over the voice's own time, and the phase of each partial
// is integrated sample by sample so that glides and trills stay continuous. Partials at or above 95 % of the
// Nyquist frequency are left out, which keeps square and sawtooth timbres free of aliasing.
void addVoice(Samples& out, double start, double length, const Curve& pitch, const std::vector<Partial>& partials,
              const Curve& envelope) {
    const auto first = static_cast<std::size_t>(std::lround(start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(length * kRate));
    if (out.size() < first + count)
        out.resize(first + count, 0.0);
    std::vector<double> phase(partials.size(), 0.0);
    const double limit = 0.95 * kRate / 2.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = pitch(t);
        double v = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            const double fk = f * partials[k].ratio;
            if (fk < limit)
                v += partials[k].gain * std::exp(-partials[k].decay * t) * std::sin(phase[k]);
            phase[k] = std::fmod(phase[k] + kTwoPi * fk / kRate, kTwoPi);
        }
        out[first + i] += envelope(t) * v;
    }
}

Curve constant(double value) {
    return [value](double) { return value; };
}

// Struck sound: a short linear attack, then exponential decay, and a brief release at the end of the voice.
Curve struck(double attack, double decay, double length, double release = 0.01) {
    return [=](double t) {
        const double rise = t < attack ? t / attack : std::exp(-decay * (t - attack));
        const double fall = t > length - release ? std::max(0.0, (length - t) / release) : 1.0;
        return rise * fall;
    };
}

// Held sound: linear attack, flat hold, linear release.
Curve held(double attack, double release, double length) {
    return [=](double t) {
        if (t < attack)
            return t / attack;
        if (t > length - release)
            return std::max(0.0, (length - t) / release);
        return 1.0;
    };
}

// Straight lines between (time, value) points; before the first point and after the last the ends hold.
Curve polyline(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double t) {
        if (t <= points.front().first)
            return points.front().second;
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (t <= points[i].first) {
                const auto [t0, v0] = points[i - 1];
                const auto [t1, v1] = points[i];
                return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
            }
        }
        return points.back().second;
    };
}

std::vector<Partial> squareWave(double gain = 1.0) {
    std::vector<Partial> p;
    for (int k = 1; k <= 21; k += 2)
        p.push_back({double(k), gain / k});
    return p;
}

std::vector<Partial> brass(int harmonics, double tilt) {
    std::vector<Partial> p;
    for (int k = 1; k <= harmonics; ++k)
        p.push_back({double(k), 1.0 / std::pow(k, tilt), 0.0});
    return p;
}

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// 0: "Default", a quick rising two-tone chime.
Samples makeDefault() {
    Samples s;
    const std::vector<Partial> chime{{1.0, 1.0}, {2.0, 0.25, 6.0}, {3.0, 0.08, 10.0}};
    addVoice(s, 0.00, 0.45, constant(midi(81)), chime, struck(0.004, 6.0, 0.45));
    addVoice(s, 0.18, 0.52, constant(midi(88)), chime, struck(0.004, 5.0, 0.52));
    return s;
}

// 1: "Mac", one soft, round tone with a gentle attack.
Samples makeMac() {
    Samples s;
    addVoice(s, 0.0, 0.55, constant(midi(84)), {{1.0, 1.0}, {2.0, 0.12, 4.0}}, struck(0.025, 5.5, 0.55, 0.03));
    return s;
}

// 2: "Beep", a plain square-wave beep.
Samples makeBeep() {
    Samples s;
    addVoice(s, 0.0, 0.35, constant(1000.0), squareWave(), held(0.004, 0.012, 0.35));
    return s;
}

// 3: "Boing", a low spring twang: the pitch wobbles fast, the wobble dies away and the pitch drifts up.
Samples makeBoing() {
    Samples s;
    const Curve pitch = [](double t) {
        return 150.0 * (1.0 + 0.55 * std::exp(-4.0 * t) * std::sin(kTwoPi * 11.0 * t)) * (1.0 + 0.5 * t);
    };
    addVoice(s, 0.0, 0.9, pitch, {{1.0, 1.0}, {2.0, 0.5, 2.0}, {3.0, 0.3, 4.0}, {4.0, 0.15, 6.0}},
             struck(0.006, 3.2, 0.9, 0.05));
    return s;
}

// 4: "Cosmicl", a space sweep: one tone glides up over three and a half octaves while a fainter one glides down,
// both with a slow warble and a fifth above them.
Samples makeCosmic() {
    Samples s;
    constexpr double length = 1.3;
    const std::vector<Partial> timbre{{1.0, 1.0}, {1.5, 0.35}, {3.0, 0.12}};
    const Curve up = [](double t) {
        return 200.0 * std::pow(11.0, t / length) * (1.0 + 0.06 * std::sin(kTwoPi * 7.0 * t));
    };
    const Curve down = [](double t) {
        return 2200.0 * std::pow(1.0 / 11.0, t / length) * (1.0 + 0.06 * std::sin(kTwoPi * 5.0 * t));
    };
    addVoice(s, 0.0, length, up, timbre, held(0.15, 0.35, length));
    addVoice(s, 0.0, length, down, {{1.0, 0.45}, {1.5, 0.15}}, held(0.25, 0.35, length));
    return s;
}

// 5: "Bell", a single struck bell with its hum, tierce, quint and nominal partials ringing out.
Samples makeBell() {
    Samples s;
    const std::vector<Partial> bell{{0.5, 0.35, 0.3}, {1.0, 1.0},        {1.19, 0.5, 1.0}, {1.5, 0.3, 1.5},
                                    {2.0, 0.55, 2.0}, {2.51, 0.25, 3.0}, {3.0, 0.2, 4.0},  {4.07, 0.1, 6.0}};
    addVoice(s, 0.0, 1.5, constant(midi(72)), bell, struck(0.002, 2.0, 1.5, 0.1));
    return s;
}

// 6: "Cuckoo", the bird's two falling whistled notes, each sagging slightly in pitch.
Samples makeCuckoo() {
    Samples s;
    const std::vector<Partial> whistle{{1.0, 1.0}, {2.0, 0.1}};
    for (const Note& n : {Note{0.0, 0.24, midi(79)}, Note{0.32, 0.38, midi(75)}}) {
        const double f = n.freq;
        const double len = n.length;
        addVoice(
            s, n.start, len, [f, len](double t) { return f * (1.0 - 0.03 * t / len); }, whistle,
            struck(0.02, 3.0, len, 0.06));
    }
    return s;
}

// 7: "Door Bell", a two-bar ding-dong: a major third down, with the long inharmonic ring of struck metal bars.
Samples makeDoorBell() {
    Samples s;
    const std::vector<Partial> bar{{1.0, 1.0}, {2.0, 0.15, 2.0}, {2.76, 0.4, 3.0}, {5.4, 0.12, 6.0}};
    addVoice(s, 0.0, 0.55, constant(midi(76)), bar, struck(0.003, 2.0, 0.55, 0.04));
    addVoice(s, 0.5, 0.9, constant(midi(72)), bar, struck(0.003, 2.2, 0.9, 0.1));
    return s;
}

// 8: "Fanfare", a brass call climbing the notes of the major triad to a held top note with vibrato.
Samples makeFanfare() {
    Samples s;
    const auto timbre = brass(12, 0.9);
    const std::vector<Note> notes{{0.0, 0.14, midi(72)}, {0.15, 0.14, midi(76)}, {0.30, 0.14, midi(79)}};
    for (const Note& n : notes)
        addVoice(s, n.start, n.length, constant(n.freq), timbre, held(0.015, 0.03, n.length));
    const double top = midi(84);
    addVoice(
        s, 0.45, 0.75,
        [top](double t) { return top * (1.0 + (t > 0.2 ? 0.008 * std::sin(kTwoPi * 6.0 * (t - 0.2)) : 0.0)); }, timbre,
        held(0.02, 0.2, 0.75));
    return s;
}

// 9: "Phone", two rings of a bell telephone: bursts that trill between two pitches twenty times a second.
Samples makePhone() {
    Samples s;
    const Curve trill = [](double t) { return std::fmod(t * 20.0, 1.0) < 0.5 ? 1000.0 : 1250.0; };
    const std::vector<Partial> timbre{{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.12}};
    addVoice(s, 0.0, 0.5, trill, timbre, held(0.01, 0.02, 0.5));
    addVoice(s, 0.7, 0.5, trill, timbre, held(0.01, 0.02, 0.5));
    return s;
}

// 10: "Notify", two short rising blips.
Samples makeNotify() {
    Samples s;
    const std::vector<Partial> blip{{1.0, 1.0}, {2.0, 0.2, 20.0}};
    addVoice(s, 0.0, 0.12, constant(midi(91)), blip, struck(0.003, 22.0, 0.12));
    addVoice(s, 0.14, 0.2, constant(midi(96)), blip, struck(0.003, 18.0, 0.2));
    return s;
}

// 11: "Receive", a quick rising arpeggio of mallet notes that ring into each other.
Samples makeReceive() {
    Samples s;
    const std::vector<Partial> mallet{{1.0, 1.0}, {4.0, 0.25, 25.0}, {10.0, 0.06, 40.0}};
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double len = 0.7 - 0.08 * i;
        addVoice(s, 0.08 * i, len, constant(midi(notes[i])), mallet, struck(0.003, 7.0, len));
    }
    return s;
}

// 12: "Reville", the bugle's wake-up call on the open notes G, C and E.
Samples makeReveille() {
    Samples s;
    const auto timbre = brass(10, 1.3);
    const int call[] = {67, 72, 76, 72, 67, 72, 76, 72, 67, 72, 76};
    for (int i = 0; i < 11; ++i) {
        const double len = i == 10 ? 0.28 : 0.105;
        const double start = 0.12 * i;
        addVoice(s, start, len, constant(midi(call[i])), timbre, held(0.012, 0.025, len));
    }
    return s;
}

// 13: "Rooster", a crow: three short rasping syllables, then a long glide up and down with vibrato.
Samples makeRooster() {
    Samples s;
    constexpr double length = 1.4;
    const Curve glide = polyline({{0.0, 560},
                                  {0.12, 700},
                                  {0.17, 720},
                                  {0.26, 760},
                                  {0.32, 820},
                                  {0.5, 880},
                                  {0.58, 900},
                                  {0.8, 1000},
                                  {1.1, 940},
                                  {1.4, 640}});
    const Curve pitch = [glide](double t) {
        const double vibrato = t > 0.6 ? 0.03 * std::sin(kTwoPi * 7.0 * (t - 0.6)) : 0.0;
        return glide(t) * (1.0 + vibrato);
    };
    const Curve syllables = polyline({{0.0, 0.0},
                                      {0.02, 0.8},
                                      {0.11, 0.7},
                                      {0.14, 0.0},
                                      {0.17, 0.0},
                                      {0.19, 0.7},
                                      {0.25, 0.6},
                                      {0.28, 0.0},
                                      {0.32, 0.0},
                                      {0.35, 0.9},
                                      {0.5, 0.8},
                                      {0.55, 0.0},
                                      {0.58, 0.0},
                                      {0.62, 1.0},
                                      {1.1, 0.9},
                                      {1.3, 0.5},
                                      {1.4, 0.0}});
    // A 55 Hz flutter on the amplitude gives the crow its rasp.
    const Curve envelope = [syllables](double t) {
        return syllables(t) * (1.0 - 0.3 * (0.5 + 0.5 * std::sin(kTwoPi * 55.0 * t)));
    };
    addVoice(s, 0.0, length, pitch, {{1.0, 1.0}, {2.0, 0.8}, {3.0, 0.55}, {4.0, 0.35}, {5.0, 0.2}, {6.0, 0.1}},
             envelope);
    return s;
}

// 14: "Siren", a wail sweeping from 400 Hz up to 1000 Hz and back, twice.
Samples makeSiren() {
    Samples s;
    constexpr double length = 1.5;
    const Curve pitch = [](double t) { return 700.0 - 300.0 * std::cos(kTwoPi * t / 0.75); };
    addVoice(s, 0.0, length, pitch, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.15}}, held(0.05, 0.1, length));
    return s;
}

// 15: "Tinkle", a fixed run of high glassy pings, like a small chime stirred by the wind.
Samples makeTinkle() {
    Samples s;
    const std::vector<Partial> glass{{1.0, 1.0}, {2.76, 0.3, 30.0}};
    const int run[] = {100, 103, 107, 98, 105, 108, 101, 96, 104, 99, 106, 102};
    for (int i = 0; i < 12; ++i) {
        const double start = 0.065 * i;
        const double len = 1.0 - start;
        addVoice(s, start, len, constant(midi(run[i])), glass, struck(0.001, 9.0 + (i % 3) * 3.0, len));
    }
    return s;
}

// Normalises to the target peak, fades both ends and converts to 16-bit samples.
std::vector<std::int16_t> finish(Samples s) {
    const double peak =
        std::abs(*std::max_element(s.begin(), s.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }));
    const double gain = peak > 0.0 ? kPeak / peak : 0.0;
    const auto fadeIn = static_cast<std::size_t>(kFadeIn * kRate);
    const auto fadeOut = static_cast<std::size_t>(kFadeOut * kRate);
    std::vector<std::int16_t> pcm(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = s[i] * gain;
        if (i < fadeIn)
            v *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeIn);
        const std::size_t fromEnd = s.size() - 1 - i;
        if (fromEnd < fadeOut)
            v *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) / fadeOut);
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return pcm;
}

void append16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void append32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray wavFile(const std::vector<std::int16_t>& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    QByteArray out;
    out.reserve(44 + static_cast<qsizetype>(dataBytes));
    out.append("RIFF", 4);
    append32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    append32(out, 16);        // size of the format chunk
    append16(out, 1);         // PCM
    append16(out, 1);         // mono
    append32(out, kRate);     // sample rate
    append32(out, kRate * 2); // bytes per second
    append16(out, 2);         // bytes per sample frame
    append16(out, 16);        // bits per sample
    out.append("data", 4);
    append32(out, dataBytes);
    for (std::int16_t v : pcm)
        append16(out, static_cast<std::uint16_t>(v));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTDIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_sounds: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::function<Samples()> makers[] = {
        makeDefault, makeMac,   makeBeep,   makeBoing,   makeCosmic,   makeBell,    makeCuckoo, makeDoorBell,
        makeFanfare, makePhone, makeNotify, makeReceive, makeReveille, makeRooster, makeSiren,  makeTinkle};
    for (int n = 0; n < 16; ++n) {
        const auto pcm = finish(makers[n]());
        const QString path = dir.filePath(QStringLiteral("alarm%1.wav").arg(n));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wavFile(pcm)) < 0 || !file.commit()) {
            std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", qPrintable(path),
                         qPrintable(file.errorString()));
            return 1;
        }
        std::printf("%s  %.3f s\n", qPrintable(path), static_cast<double>(pcm.size()) / kRate);
    }
    return 0;
}
