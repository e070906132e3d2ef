// SPDX-License-Identifier: GPL-3.0-or-later
// fireworks-soundgen FOLDER: writes the toy's firework bangs and its button tap into FOLDER as
// 48 kHz 16-bit mono WAV files. The sounds are our own, synthesised from a fixed seed, so every
// build writes the same bytes. Each bang is a bright crack with a ring that falls in pitch, a
// low thump and a tail of crackles: heard on a phone's small speaker as well as on big ones,
// and never harsh for small ears. The tap is a soft, short wooden "tock".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = std::numbers::pi;

// splitmix64: tiny, and the same sequence whatever the standard library (the library's
// distributions are not specified bit for bit).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double Unit() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    double Bipolar() { return 2 * Unit() - 1; }

private:
    std::uint64_t state_;
};

// A second-order filter (the usual audio cookbook low- and high-pass), run in place.
class Biquad {
public:
    static Biquad LowPass(double hz, double q = std::numbers::sqrt2 / 2) { return Make(hz, q, false); }
    static Biquad HighPass(double hz, double q = std::numbers::sqrt2 / 2) { return Make(hz, q, true); }

    void Run(std::vector<double>& signal) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& s : signal) {
            const double y = b0_ * s + b1_ * x1 + b2_ * x2 - a1_ * y1 - a2_ * y2;
            x2 = x1;
            x1 = s;
            y2 = y1;
            y1 = y;
            s = y;
        }
    }

private:
    static Biquad Make(double hz, double q, bool high) {
        const double w = 2 * kPi * hz / kRate, cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b0_ = (high ? (1 + cosw) : (1 - cosw)) / 2 / a0;
        f.b1_ = (high ? -(1 + cosw) : (1 - cosw)) / a0;
        f.b2_ = f.b0_;
        f.a1_ = -2 * cosw / a0;
        f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
};

// A rise from 0 to 1 over the first `seconds`, smooth at both ends.
double Rise(double t, double seconds) { return t >= seconds ? 1.0 : (1 - std::cos(kPi * t / seconds)) / 2; }

// A band-pass (constant peak gain) whose centre may move from sample to sample: the "ring" of a
// bang whose pitch falls as it opens.
class SweptBandPass {
public:
    explicit SweptBandPass(double q) : q_(q) {}
    double Run(double x, double hz) {
        const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q_), a0 = 1 + alpha;
        const double y = (alpha * x - alpha * x2_ + 2 * std::cos(w) * y1_ - (1 - alpha) * y2_) / a0;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double q_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The crack, ring and crackles against the thump.
constexpr double kBright = 3, kThump = 1.8;
// The loudest 50 ms of every bang, dBFS.
constexpr double kLoudestDecibels = -13;

struct Bang {
    const char* name;
    std::uint64_t seed;
    double seconds;    // the clip's length
    double attack;     // the crack's rise
    double crackDecay; // its time constant
    double ringFrom;   // the ring's pitch contour, Hz: where it starts and where it falls to
    double ringTo;
    double ringFall;   // how fast it falls there, s
    double ringLevel;  // against the crack
    double boomFrom;   // the thump's sweep, Hz
    double boomTo;
    double boomDecay;
    double boomLevel;  // against the crack
    int crackles;      // grains in the tail
    double crackleLevel;
    double tail;       // how long the crackles take to die away, s
};

// Six of them, so that no two bangs in a row sound the same: each with its own noise, its own
// crack, ring and thump, and its own tail of crackles. The first three keep the names the toy
// has always loaded.
constexpr Bang kBangs[] = {
    {"Firework Explode 1short2", 0x1F1AE5, 1.2, 0.003, 0.05, 2400, 900, 0.10, 0.5, 75, 40, 0.26, 0.45, 70, 0.8, 0.40},
    {"Firework Explode Immediate", 0x2F1AE5, 1.0, 0.0008, 0.035, 3200, 1300, 0.06, 0.35, 90, 45, 0.2, 0.35, 60, 0.9, 0.30},
    {"Firework Explode Immediate2", 0x3F1AE5, 1.05, 0.001, 0.04, 1800, 1100, 0.15, 0.45, 85, 42, 0.18, 0.3, 90, 0.8, 0.35},
    {"Firework Explode Crackle", 0x4F1AE5, 1.2, 0.0015, 0.03, 2800, 1600, 0.08, 0.3, 80, 44, 0.2, 0.3, 160, 1.0, 0.55},
    {"Firework Explode Rumble", 0x5F1AE5, 1.25, 0.004, 0.06, 1500, 700, 0.2, 0.55, 70, 38, 0.32, 0.5, 50, 0.7, 0.45},
    {"Firework Explode Snap", 0x6F1AE5, 0.95, 0.0006, 0.025, 3600, 1800, 0.05, 0.4, 95, 48, 0.16, 0.35, 80, 0.9, 0.25},
};

std::vector<std::int16_t> Synthesise(const Bang& bang) {
    const std::size_t count = static_cast<std::size_t>(std::lround(bang.seconds * kRate));
    Noise noise(bang.seed);

    // The crack and its ring: a burst of noise, bright at once, and the same noise rung through
    // a band that falls in pitch. They carry the bang on a small speaker, which plays nothing of
    // the thump below.
    std::vector<double> bright(count);
    SweptBandPass ring(2.5);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = noise.Bipolar();
        const double crack = Rise(t, bang.attack) * std::exp(-std::max(0.0, t - bang.attack) / bang.crackDecay);
        const double hz = bang.ringTo + (bang.ringFrom - bang.ringTo) * std::exp(-t / bang.ringFall);
        const double rung = ring.Run(n, hz) * Rise(t, bang.attack) * std::exp(-t / (bang.crackDecay * 2.5));
        bright[i] = kBright * (crack * n + bang.ringLevel * 3 * rung);
    }
    // The crackles: short grains of noise, denser and louder early in the tail, dying away.
    const double tailStart = 0.08, tailEnd = bang.seconds - 0.08;
    for (int k = 0; k < bang.crackles; ++k) {
        const double at = tailStart + (tailEnd - tailStart) * std::pow(noise.Unit(), 1.6);
        const double level = bang.crackleLevel * (0.3 + 0.7 * noise.Unit()) * std::exp(-(at - tailStart) / bang.tail);
        const double length = 0.0008 + 0.003 * noise.Unit();
        const std::size_t first = static_cast<std::size_t>(at * kRate);
        const std::size_t grain = static_cast<std::size_t>(length * kRate);
        for (std::size_t j = 0; j < grain && first + j < count; ++j) {
            const double t = static_cast<double>(j) / kRate;
            bright[first + j] += kBright * level * Rise(t, 0.0002) * std::exp(-t / (length / 3)) * noise.Bipolar();
        }
    }
    // Bright, not piercing: the band from about 500 Hz to 5 kHz, falling steeply above it.
    Biquad::LowPass(5000).Run(bright);
    Biquad::LowPass(5000).Run(bright);
    Biquad::HighPass(500).Run(bright);

    // The thump: a sine sweeping down, with a soft onset and a touch of its octave, for the
    // speakers that can play it.
    std::vector<double> mix(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = bang.boomTo + (bang.boomFrom - bang.boomTo) * std::exp(-t / 0.12);
        phase += 2 * kPi * hz / kRate;
        const double boom = Rise(t, 0.012) * std::exp(-t / bang.boomDecay) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        mix[i] = bright[i] + kThump * bang.boomLevel * boom;
    }
    Biquad::HighPass(25).Run(mix);  // no offset or subsonic drift

    // No click at the ends.
    const double fadeIn = 0.001, fadeOut = 0.04;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double left = static_cast<double>(count - 1 - i) / kRate;
        mix[i] *= Rise(t, fadeIn) * Rise(left, fadeOut);
    }
    // Levelled by its loudest 50 ms, as loud as an ear takes it, and its sharpest noise peaks
    // rounded off below -3 dBFS rather than the whole bang turned down for them.
    constexpr std::size_t kWindow = kRate / 20;
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += mix[i] * mix[i];
        if (i >= kWindow) sum -= mix[i - kWindow] * mix[i - kWindow];
        loudest = std::max(loudest, sum);
    }
    const double gain = loudest > 0 ? std::pow(10.0, kLoudestDecibels / 20) / std::sqrt(loudest / kWindow) : 0;
    const double knee = std::pow(10.0, -6.0 / 20), ceiling = std::pow(10.0, -3.0 / 20);
    std::vector<std::int16_t> pcm(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = mix[i] * gain;
        if (std::abs(v) > knee) v = std::copysign(knee + (ceiling - knee) * std::tanh((std::abs(v) - knee) / (ceiling - knee)), v);
        pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767));
    }
    return pcm;
}

// The buttons' tap: a round tone falling a little in pitch, its octave and a hint of the twelfth
// for the wood, gone in about a tenth of a second; well under the bangs, so it never startles.
constexpr const char* kTapName = "Button Tap";
constexpr double kTapPeakDecibels = -12;

std::vector<std::int16_t> SynthesiseTap() {
    const double seconds = 0.12;
    const std::size_t count = static_cast<std::size_t>(std::lround(seconds * kRate));
    std::vector<double> mix(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 620 + 160 * std::exp(-t / 0.015);
        phase += 2 * kPi * hz / kRate;
        const double body = std::exp(-t / 0.028) * std::sin(phase);
        const double wood = std::exp(-t / 0.012) * (0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
        const double left = static_cast<double>(count - 1 - i) / kRate;
        mix[i] = Rise(t, 0.003) * Rise(left, 0.02) * (body + wood);
    }
    Biquad::LowPass(2500).Run(mix);
    double peak = 0;
    for (const double v : mix) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? std::pow(10.0, kTapPeakDecibels / 20) / peak : 0;
    std::vector<std::int16_t> pcm(count);
    for (std::size_t i = 0; i < count; ++i) pcm[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * 32767));
    return pcm;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::string Wav(const std::vector<std::int16_t>& pcm) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, 1);  // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (const std::int16_t s : pcm) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// Written beside and renamed into place, so a build stopped half-way leaves no short clip behind.
bool Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(part, file, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fireworks-soundgen FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto write = [&folder](const char* name, const std::vector<std::int16_t>& pcm) {
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        if (Write(file, Wav(pcm))) return true;
        std::fprintf(stderr, "fireworks-soundgen: cannot write %s\n", file.string().c_str());
        return false;
    };
    for (const Bang& bang : kBangs)
        if (!write(bang.name, Synthesise(bang))) return 1;
    return write(kTapName, SynthesiseTap()) ? 0 : 1;
}
