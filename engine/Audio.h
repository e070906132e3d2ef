#pragma once
// Audio clips and sources. A clip is mono float samples at a sample rate; a source holds one
// clip with its volume and pitch, and a play position. Nothing turns playing sources into
// sound: no backend plays them.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate)
        : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

    const std::string& name() const { return name_; }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }

    // Reads a PCM WAV file (8/16/24/32-bit integer or 32-bit float, any channel count, mixed
    // down to mono). Returns nullptr and sets error on anything it cannot read.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error);

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Position in the clip, seconds.
    double time() const { return positionSamples_ / (clip ? clip->sampleRate() : 44100); }

    // Advances the play position by sourceSamples of the clip; at the end it stops, or wraps
    // when looping. Nothing calls it, since nothing plays the sources.
    void Advance(double sourceSamples);
    double positionSamples() const { return positionSamples_; }

private:
    bool playing_ = false;
    double positionSamples_ = 0;
};

}  // namespace engine
