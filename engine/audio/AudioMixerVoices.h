// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both sides of the mixer share: the records of a track and of a voice. Private to the
// mixer's files.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace audio_mixer {

// Positions and steps are fixed point, 32 bits of whole samples and 32 of fraction: the
// position of the next frame is one integer add away, with no rounding that adds up.
constexpr double kOne = 4294967296.0;

constexpr std::size_t Idx(int i) { return static_cast<std::size_t>(i); }

bool HasAvx2();

}  // namespace audio_mixer

struct AudioMixer::Track {
    enum class State : std::uint8_t { Free, StartPending, Live, StopPending, Stopping };
    State state = State::Free;
    std::uint32_t id = 0;
    AudioSource* source = nullptr;  // null once the source stopped, replayed or went away
    std::shared_ptr<AudioClip> clip;  // the samples stay alive until the voice has ended
    // As last sent.
    float level = 0;
    float pitch = 1;
    float pan = 0;
    bool loop = false;
};

struct AudioMixer::Voice {
    std::uint32_t id = 0;  // 0: the slot is free
    const float* samples = nullptr;
    std::uint32_t length = 0;
    std::uint64_t position = 0, step = 0;  // fixed point, see kOne
    bool loop = false;
    bool releasing = false;  // fading out, then gone
    float level = 0;         // the source's volume, 0 when muted
    float weights[2] = {1, 1};  // left and right, from the pan
    // What is applied now, per channel; ramps towards rampTarget.
    float gain[2] = {0, 0};
    float gainStep[2] = {0, 0};
    float rampTarget[2] = {0, 0};
    int rampLeft = 0;
    std::uint64_t order = 0;  // when it started: lower is older
    bool hasNext = false;     // a start waits for this slot to fade out
    Command next;
    std::uint64_t nextOrder = 0;

    // To target (a level, 0 .. 1) placed by the weights, over frames.
    void RampTo(float target, int frames) {
        rampLeft = frames;
        for (int c = 0; c < 2; ++c) {
            rampTarget[c] = target * weights[c];
            gainStep[c] = (rampTarget[c] - gain[c]) / static_cast<float>(frames);
        }
    }
};

}  // namespace engine
