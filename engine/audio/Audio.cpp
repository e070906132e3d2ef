// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/Audio.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/audio/AudioMixer.h"
#include "engine/core/WorldState.h"

namespace engine {
namespace {
// Turns WAV bytes into mono float clips and gives sources their play, stop and position calls.
// FromWav walks the chunks, decodes every channel of a frame through Sample and averages them; the
// clip constructor then cleans the samples and the rate. A source does no mixing of its own: it
// forwards to the current world's mixer, which as a friend fills in mixer_, track_ and playing_.
// Without a world only playing_ changes, and positions read 0.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Integers scale to -1 up to just under 1. Eight-bit samples are unsigned around 128, so 0 gives
// -1 and 192 gives 0.5; the wider ones are signed. The caller guarantees bits / 8 readable bytes
// at p.
float Sample(const unsigned char* p, int bits, bool isFloat) {
    switch (bits) {
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign from bit 23: 0x800000 becomes -8388608 and so -1, where without
            // this it would come out as +1.
            if (v & 0x800000) v |= ~0xFFFFFF;
            return static_cast<float>(v) / 8388608.0f;
        }
        case 32:
            if (isFloat) {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
    return 0;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes, std::string& error) {
    const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // The length is tested first, so both compares stay within the 12 header bytes.
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return nullptr;
    }
    int channels = 0, sampleRate = 0, bits = 0;
    bool isFloat = false, haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const std::uint32_t size = U32(&data[pos + 4]);
        const std::size_t body = pos + 8;
        // Written as a subtraction so that a huge size cannot wrap; the loop condition already
        // ensures body is not past the end.
        if (size > data.size() - body) {
            error = "truncated chunk";
            return nullptr;
        }
        // The reads below reach body + 15, so a shorter format chunk is skipped like an unknown
        // one.
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
            const std::uint16_t format = U16(&data[body]);
            channels = U16(&data[body + 2]);
            sampleRate = static_cast<int>(U32(&data[body + 4]));
            bits = U16(&data[body + 14]);
            isFloat = format == 3;
            // Only recorded here and acted on when the data chunk arrives. Nonzero channels and
            // bits also keep frameBytes from being zero in the division below.
            haveFormat = (format == 1 || format == 3 || format == 0xFFFE) && channels > 0 && sampleRate > 0 &&
                         (bits == 8 || bits == 16 || bits == 24 || bits == 32);
        } else if (std::memcmp(&data[pos], "data", 4) == 0) {
            if (!haveFormat) {
                error = "unsupported or missing format";
                return nullptr;
            }
            const auto sampleBytes = static_cast<std::size_t>(bits / 8);
            const std::size_t frameBytes = static_cast<std::size_t>(channels) * sampleBytes;
            // A partial frame at the end is dropped: 10 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 2 frames.
            const std::size_t frames = size / frameBytes;
            std::vector<float> samples(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += Sample(&data[body + f * frameBytes + static_cast<std::size_t>(c) * sampleBytes], bits, isFloat);
                samples[f] = sum / static_cast<float>(channels);
            }
            return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
        }
        // Chunks are padded to an even length, so one of size 5 moves pos on by 8 + 5 + 1 = 14.
        pos = body + size + (size & 1);
    }
    error = "no sound data";
    return nullptr;
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    for (float& s : samples_)
        if (!std::isfinite(s)) s = 0;
}

AudioSource::~AudioSource() {
    if (mixer_) mixer_->Detach(*this);
}

void AudioSource::Play() {
    WorldState* state = CurrentStateOrNull();
    AudioMixer* mixer = state ? &state->audio : nullptr;
    // A source left over from another world leaves that mixer first, as its track still points
    // here.
    if (mixer_ && mixer_ != mixer) mixer_->Detach(*this);
    if (mixer) mixer->Play(*this);
    else playing_ = clip != nullptr;  // no world, no sound: it plays in silence until stopped
}

void AudioSource::Stop() {
    if (mixer_) mixer_->Stop(*this);
    // Repeated here for a source playing in silence, which has no mixer to clear it.
    playing_ = false;
}

bool AudioSource::isPlaying() const { return playing_; }

double AudioSource::positionSamples() const { return mixer_ ? mixer_->PositionOf(*this) : 0; }

double AudioSource::time() const { return clip ? positionSamples() / clip->sampleRate() : 0; }

}  // namespace engine
