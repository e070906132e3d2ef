// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one mixer of a world: every playing AudioSource becomes a voice, and the voices are mixed
// into 48 kHz interleaved stereo float (each mono clip placed by its source's pan) behind a soft
// limiter.
//
// Two sides, meant for two threads that never wait for each other:
//   - the world's side (the main thread): AudioSource::Play and Stop, ReceiveEvents at the start
//     of a frame (voices that ended make their sources stop playing) and SendCommands at the end
//     of one (starts, stops and changed volume, pitch, pan, mute or loop). World::Step calls both.
//   - the rendering side: Render, from the sound card's callback, or from the main thread once
//     per frame when there is no sound card (headless runs, a machine without sound).
// Between them run two fixed single-producer single-consumer queues: commands one way, "this
// voice has ended" the other. Neither side allocates or locks; a full command queue keeps the
// command for the next frame.
//
// A voice plays its clip resampled by linear interpolation at pitch x clip rate / output rate;
// a muted voice advances in silence; a looping one wraps. At most kMaxVoices are mixed: past
// that the quietest (then the oldest) gives way, fading out over a few milliseconds before the
// newcomer takes its place. Starts fade in, stops fade out, volume changes ramp: nothing clicks.
// The limiter keeps every output sample below -1 dBFS and a crowd of bangs close to the loudness
// of one (see Limiter in AudioMixerLimiter.cpp).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
class AudioSource;

// A fixed ring for one producer thread and one consumer thread; push and pop never wait.
template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    bool Push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

class AudioMixer {
public:
    static constexpr int kOutputRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 48;
    // Voices asked for and not yet reported ended, sounding or not.
    static constexpr int kMaxTracks = 256;
    // Fades, in output frames at 48 kHz: a start, and a stop or a voice giving way.
    static constexpr int kFadeInFrames = 96;    // 2 ms
    static constexpr int kFadeOutFrames = 240;  // 5 ms
    // Every output sample stays below this (-1.1 dBFS, under the -1 dBFS mark).
    static constexpr float kCeiling = 0.88f;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // ---- the world's side (main thread) ----
    // AudioSource's own calls.
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    void Detach(AudioSource& source);  // the source is going away: its voice fades out
    double PositionOf(const AudioSource& source) const;  // in clip samples
    // Start of a frame: sources whose voices ended stop playing.
    void ReceiveEvents();
    // End of a frame: what the sources asked for since the last frame goes to the rendering side.
    void SendCommands();
    // A start or stop that did not fit the command queue and waits for the next frame.
    bool HasUnsentCommands() const;

    // The output rate (48 kHz unless a sound card insists on another); change it only while
    // nothing renders.
    int outputRate() const { return outputRate_; }
    void SetOutputRate(int rate);

    // ---- the rendering side (one thread at a time) ----
    // Mixes the next frames into out (interleaved stereo). With out null the voices advance and
    // end as usual and nothing is written (no sound card).
    void Render(float* out, int frames);
    // Voices are mixed eight frames at a time where the processor allows (AVX2), else one at a
    // time; both give the same samples. Off, the plain loop alone (for tests that compare them).
    void SetWideMixing(bool on);
    bool wideMixing() const { return wide_; }

    // Figures, readable from any thread.
    int mixedVoices() const { return mixedVoices_.load(std::memory_order_relaxed); }
    std::uint64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }
    // Starts that had to wait a frame because the command queue was full, and plays refused
    // because kMaxTracks voices were still outstanding.
    std::uint64_t deferredCommands() const { return deferred_; }
    std::uint64_t refusedPlays() const { return refused_; }

private:
    struct Command {
        enum class Kind : std::uint8_t { Start, Set, Stop } kind = Kind::Start;
        bool loop = false;
        std::uint32_t id = 0;
        const float* samples = nullptr;
        std::uint32_t length = 0;
        double step = 1;   // clip samples per output frame
        float level = 0;   // volume, 0 when muted
        float weights[2] = {1, 1};  // left and right, from the pan
    };
    struct Track;  // the world's record of one voice
    struct Voice;  // the rendering side's
    struct Limiter {
        float meanSquare = 0;  // the loudness follower's slow average of x²
        float loudnessTarget = 1;  // the loudness gain ramps to this by the next working-out
        float loudnessStep = 0;    // per frame
        int untilLoudness = 0;  // frames until the loudness gain is worked out again
        float burstSquare = 0;  // the burst stage's fast average of its input²
        float burstTarget = 1;
        float burstStep = 0;
        float envelope = 0;
        float gain = 1;  // the peak stage's, at the end of the last group of frames
        void Process(const float* left, const float* right, float* out, int frames);
    };

    int FindFreeTrack() const;
    void ReleaseTrack(int index);
    void RequestStop(int index);
    double StepFor(const Track& track) const;
    static float LevelOf(const AudioSource& source);
    static void PanWeights(float pan, float (&weights)[2]);

    void ApplyCommand(const Command& command);
    void StartVoice(Voice& voice, const Command& command);
    void EndVoice(Voice& voice);
    void MixVoice(Voice& voice, float* left, float* right, int frames);
    Voice* FindVoice(std::uint32_t id);
    Voice& ChooseVoiceToGiveWay();

    // World side.
    std::unique_ptr<Track[]> tracks_;
    std::uint32_t generation_ = 0;
    int outputRate_ = kOutputRate;
    std::uint64_t deferred_ = 0, refused_ = 0;

    // Rendering side.
    std::unique_ptr<Voice[]> voices_;
    std::uint64_t startOrder_ = 0;
    Limiter limiter_;
    bool wide_ = false;
    static constexpr int kChunk = 512;  // a card's 10.7 ms period, or a 10 ms block, in one go
    alignas(64) std::array<float, kChunk> left_{};
    alignas(64) std::array<float, kChunk> right_{};

    // Shared.
    SpscQueue<Command, 1024> commands_;
    SpscQueue<std::uint32_t, 512> ended_;  // more than kMaxTracks: a voice ends once, so it never fills
    // Per voice slot: (id << 32) | the integer sample position, for AudioSource::time().
    std::array<std::atomic<std::uint64_t>, kMaxVoices> positions_{};
    std::atomic<int> mixedVoices_{0};
    std::atomic<std::uint64_t> framesRendered_{0};
};

// The output frames for each frame of a run: dt x rate, with the fractions carried over so that
// any number of frames adds up to the run's time in full.
class AudioFrameClock {
public:
    explicit AudioFrameClock(int rate = AudioMixer::kOutputRate) : rate_(rate) {}
    int FramesFor(double seconds);
    std::uint64_t total() const { return total_; }

private:
    int rate_;
    double seconds_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace engine
