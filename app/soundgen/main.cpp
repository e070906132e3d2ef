// fireworks-soundgen FOLDER: writes the toy's firework bangs and its button tap into FOLDER as
// 48 kHz 16-bit mono WAV files. The sounds are our own, synthesised from a fixed seed, so every
// build writes the same bytes. Each bang is a low-passed noise burst, a low boom and a tail of
// soft crackles, shaped to be full but never harsh for small ears; the tap is a soft, short
// wooden "tock".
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

struct Bang {
    const char* name;
    std::uint64_t seed;
    double seconds;     // the clip's length
    double attack;      // the noise burst's rise
    double burstDecay;  // its time constant
    double brightness;  // where the burst and the crackles are cut off, Hz
    double boomFrom;    // the boom's sweep, Hz
    double boomTo;
    double boomDecay;
    double boomLevel;  // against the burst
    int crackles;      // grains in the tail
    double crackleLevel;
};

// "1short2" is the full one: a slower, darker burst and a longer boom; the "Immediate" ones
// crack at once and brighter, with a shorter boom.
constexpr Bang kBangs[] = {
    {"Firework Explode 1short2", 0x1F1AE5, 1.2, 0.004, 0.085, 3200, 75, 40, 0.28, 0.5, 60, 0.8},
    {"Firework Explode Immediate", 0x2F1AE5, 1.0, 0.0012, 0.055, 4500, 90, 45, 0.2, 0.35, 50, 0.8},
    {"Firework Explode Immediate2", 0x3F1AE5, 1.05, 0.0012, 0.045, 5000, 85, 42, 0.18, 0.3, 75, 0.75},
};

std::vector<std::int16_t> Synthesise(const Bang& bang) {
    const std::size_t count = static_cast<std::size_t>(std::lround(bang.seconds * kRate));
    Noise noise(bang.seed);

    // The burst: a sharp crack over a slower rumble of the same noise.
    std::vector<double> bright(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double crack = std::exp(-std::max(0.0, t - bang.attack) / bang.burstDecay);
        const double rumble = 0.15 * std::exp(-t / (bang.burstDecay * 2));
        bright[i] = Rise(t, bang.attack) * (crack + rumble) * noise.Bipolar();
    }
    // The crackles: short grains of noise, denser and louder early in the tail, dying away.
    const double tailStart = 0.1, tailEnd = bang.seconds - 0.08;
    for (int k = 0; k < bang.crackles; ++k) {
        const double at = tailStart + (tailEnd - tailStart) * std::pow(noise.Unit(), 1.5);
        const double level = bang.crackleLevel * (0.3 + 0.7 * noise.Unit()) * std::exp(-(at - tailStart) / 0.35);
        const double length = 0.0008 + 0.0025 * noise.Unit();
        const std::size_t first = static_cast<std::size_t>(at * kRate);
        const std::size_t grain = static_cast<std::size_t>(length * kRate);
        for (std::size_t j = 0; j < grain && first + j < count; ++j) {
            const double t = static_cast<double>(j) / kRate;
            bright[first + j] += level * Rise(t, 0.0002) * std::exp(-t / (length / 3)) * noise.Bipolar();
        }
    }
    // Nothing piercing: two low-passes give a steep fall above the corner, and the lowest
    // rumble of the noise is left to the boom.
    Biquad::LowPass(bang.brightness).Run(bright);
    Biquad::LowPass(bang.brightness).Run(bright);
    Biquad::HighPass(90).Run(bright);

    // The boom: a sine sweeping down, with a soft onset and a touch of its octave so that small
    // speakers, which cannot play 40 Hz, still carry it.
    std::vector<double> mix(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = bang.boomTo + (bang.boomFrom - bang.boomTo) * std::exp(-t / 0.12);
        phase += 2 * kPi * hz / kRate;
        const double boom = Rise(t, 0.012) * std::exp(-t / bang.boomDecay) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        mix[i] = bright[i] + bang.boomLevel * boom;
    }
    Biquad::HighPass(25).Run(mix);  // no offset or subsonic drift

    // No click at the ends, then the peak at -3 dBFS.
    const double fadeIn = 0.001, fadeOut = 0.04;
    double peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double left = static_cast<double>(count - 1 - i) / kRate;
        mix[i] *= Rise(t, fadeIn) * Rise(left, fadeOut);
        peak = std::max(peak, std::abs(mix[i]));
    }
    const double gain = peak > 0 ? std::pow(10.0, -3.0 / 20) / peak : 0;
    std::vector<std::int16_t> pcm(count);
    for (std::size_t i = 0; i < count; ++i) pcm[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * 32767));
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
