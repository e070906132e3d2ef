// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Audio clips and sources. A clip is mono float samples at a sample rate; a source plays
// one clip at a volume, pitch and place between the left and right speakers. The mixer that turns playing sources into sound lives
// beside them (AudioMixer), belongs to the world and is fed by the backend.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioMixer;

class AudioClip {
public:
    // Samples that are not finite (a damaged float file) become silence.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }

    // A PCM WAV file's bytes (8/16/24/32-bit integer or 32-bit float, any channel count, mixed
    // down to mono). Returns nullptr and sets error on anything it cannot read.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes, std::string& error);

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

// Plays its clip through the current world's mixer (AudioMixer.h). The settings may change at
// any time and reach the voice at the end of the frame; Play and Stop take effect then too.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;   // silent, but the clip still plays on and ends in its time
    float volume = 1;    // 0 .. 1
    float pitch = 1;     // speed and pitch together: 0.5 is an octave lower and twice as long
    // -1 all left .. +1 all right, by equal power: 0 is as loud in each channel as the clip
    // itself, and moving it keeps the sum of the channels' power.
    float pan = 0;
    bool playOnAwake = false;

    ~AudioSource() override;

    // From the start of the clip (again, when playing: the old sound fades out).
    void Play();
    void Stop();
    // True from Play until Stop, or until the clip has played to its end (seen in the first
    // frame after the mixer got there).
    bool isPlaying() const;
    // Position in the clip, seconds; 0 when not playing.
    double time() const;
    double positionSamples() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    int track_ = -1;
    bool playing_ = false;
};

}  // namespace engine
