// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixerVoices.h"

namespace engine {
using audio_mixer::HasAvx2;
using audio_mixer::Idx;

namespace {
// Keeps the world's half of the mixer: a table of tracks recording what the sources asked for,
// turned into commands for the rendering side. Play and Stop only change track states;
// SendCommands pushes the resulting starts, changes and stops, and ReceiveEvents frees tracks
// whose voices have ended. A stopped track goes from StartPending through Live, StopPending and
// Stopping back to Free, and one that plays out goes from Live straight to Free. The track holds
// its clip all that time, because the renderer reads the samples through a raw pointer. The clock
// at the end turns elapsed time into whole output frames.
constexpr int kTrackBits = 8;
static_assert(AudioMixer::kMaxTracks == 1 << kTrackBits, "a voice id keeps its track in the low bits");
// With 256 tracks this is 0xFF, the part of an id that gives the track index.
constexpr std::uint32_t kTrackMask = AudioMixer::kMaxTracks - 1;
}  // namespace

AudioMixer::AudioMixer() : tracks_(new Track[kMaxTracks]), voices_(new Voice[kMaxVoices]), wide_(HasAvx2()) {}

void AudioMixer::SetWideMixing(bool on) { wide_ = on && HasAvx2(); }

AudioMixer::~AudioMixer() {
    // A source that outlives its world must not call into the mixer that is gone.
    for (int i = 0; i < kMaxTracks; ++i)
        if (AudioSource* s = tracks_[Idx(i)].source; s && s->mixer_ == this) {
            s->mixer_ = nullptr;
            s->track_ = -1;
        }
}

// ---- the world's side ----

float AudioMixer::LevelOf(const AudioSource& source) {
    // Mute is sent as level 0 rather than as a stop, so the voice keeps advancing. The finite test
    // is needed because a clamp does not remove a not-a-number.
    if (source.mute || !std::isfinite(source.volume)) return 0;
    return std::clamp(source.volume, 0.0f, 1.0f);
}

void AudioMixer::PanWeights(float pan, float (&weights)[2]) {
    // Equal power, scaled so that the middle is the clip at its own level in each channel: a
    // bang at the edge is as loud, summed over both, as one in the middle.
    if (!std::isfinite(pan) || pan == 0) {
        weights[0] = weights[1] = 1;
        return;
    }
    // Maps -1 .. 1 to a quarter circle, 0 .. pi/2. At pan 1 the weights are 0 and about 1.414,
    // whose squares add up to 2, the same as 1 and 1 in the middle.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * (std::numbers::pi_v<float> / 4);
    weights[0] = std::numbers::sqrt2_v<float> * std::cos(angle);
    weights[1] = std::numbers::sqrt2_v<float> * std::sin(angle);
}

double AudioMixer::StepFor(const Track& track) const {
    // Far beyond these a bang is a click or a drone; a bad value must not stop the sound.
    const float pitch = std::isfinite(track.pitch) ? std::clamp(track.pitch, 1.0f / 64, 16.0f) : 1.0f;
    // Clip samples per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz steps by 0.91875.
    return static_cast<double>(pitch) * track.clip->sampleRate() / outputRate_;
}

int AudioMixer::FindFreeTrack() const {
    for (int i = 0; i < kMaxTracks; ++i)
        if (tracks_[Idx(i)].state == Track::State::Free) return i;
    return -1;
}

// Call this only when no voice can still be reading the clip: the start was never sent, or its end
// has been reported. Dropping the clip may free the samples.
void AudioMixer::ReleaseTrack(int index) {
    Track& t = tracks_[Idx(index)];
    t.state = Track::State::Free;
    t.source = nullptr;
    t.clip.reset();
}

void AudioMixer::RequestStop(int index) {
    Track& t = tracks_[Idx(index)];
    // Cut loose at once, so that neither later settings nor the end event reach a source that has
    // moved on or is being destroyed. Callers reset the source's own track_.
    t.source = nullptr;
    if (t.state == Track::State::StartPending) ReleaseTrack(index);  // never sent: nothing to fade
    else if (t.state == Track::State::Live) t.state = Track::State::StopPending;
}

// Only books a track; nothing sounds until SendCommands. A restart takes a second track while the
// old one fades, so one source can briefly occupy two.
void AudioMixer::Play(AudioSource& source) {
    if (source.track_ >= 0) RequestStop(source.track_);  // a restart: the old voice fades out
    source.track_ = -1;
    source.mixer_ = this;
    // Stays false on both early returns, with no clip or with no free track.
    source.playing_ = false;
    if (!source.clip) return;
    const int index = FindFreeTrack();
    if (index < 0) {
        ++refused_;
        return;
    }
    // Counts in the 24 bits left above the track index and wraps, skipping 0.
    generation_ = (generation_ + 1) & (0xFFFFFFFFu >> kTrackBits);
    if (generation_ == 0) generation_ = 1;  // id 0 marks a free voice
    Track& t = tracks_[Idx(index)];
    t.state = Track::State::StartPending;
    // Generation 3 on track 5 gives 3 * 256 + 5 = 773. A reused track thus gets a new id, which
    // tells late events and old positions apart from current ones.
    t.id = (generation_ << kTrackBits) | static_cast<std::uint32_t>(index);
    t.source = &source;
    t.clip = source.clip;
    t.level = LevelOf(source);
    t.pitch = source.pitch;
    t.pan = source.pan;
    t.loop = source.loop;
    source.track_ = index;
    source.playing_ = true;
}

void AudioMixer::Stop(AudioSource& source) {
    if (source.track_ >= 0) RequestStop(source.track_);
    source.track_ = -1;
    source.playing_ = false;
}

void AudioMixer::Detach(AudioSource& source) {
    Stop(source);
    source.mixer_ = nullptr;
}

double AudioMixer::PositionOf(const AudioSource& source) const {
    if (source.track_ < 0) return 0;
    const std::uint32_t id = tracks_[Idx(source.track_)].id;
    for (const auto& slot : positions_) {
        // Id and position share one atomic word, so a position can never be read with another
        // voice's id. Until the renderer publishes this id, the answer is 0.
        const std::uint64_t packed = slot.load(std::memory_order_relaxed);
        if (packed >> 32 == id) return static_cast<double>(packed & 0xFFFFFFFFu);
    }
    return 0;
}

void AudioMixer::ReceiveEvents() {
    std::uint32_t id = 0;
    while (ended_.Pop(id)) {
        const int index = static_cast<int>(id & kTrackMask);
        Track& t = tracks_[Idx(index)];
        // An event whose id no longer matches belongs to an earlier use of the track and must not
        // end the present one.
        if (t.state == Track::State::Free || t.id != id) continue;
        // The source is null when it was stopped or restarted; then only the track is freed.
        if (t.source && t.source->track_ == index) {
            t.source->playing_ = false;
            t.source->track_ = -1;
        }
        ReleaseTrack(index);
    }
}

void AudioMixer::SendCommands() {
    for (int i = 0; i < kMaxTracks; ++i) {
        Track& t = tracks_[Idx(i)];
        switch (t.state) {
            case Track::State::StartPending: {
                if (t.source) {  // the latest settings, made after Play in the same frame
                    t.level = LevelOf(*t.source);
                    t.pitch = t.source->pitch;
                    t.pan = t.source->pan;
                    t.loop = t.source->loop;
                }
                Command c;
                c.kind = Command::Kind::Start;
                c.id = t.id;
                // The pointer stays good because the track keeps its clip until the voice has
                // ended.
                c.samples = t.clip->samples().data();
                c.length = static_cast<std::uint32_t>(
                    std::min<std::size_t>(t.clip->samples().size(), std::numeric_limits<std::uint32_t>::max() - 1));
                c.step = StepFor(t);
                c.level = t.level;
                PanWeights(t.pan, c.weights);
                c.loop = t.loop;
                // With the queue full the track stays StartPending, so the next call tries again
                // with the settings of that frame.
                if (commands_.Push(c)) t.state = Track::State::Live;
                else ++deferred_;
                break;
            }
            case Track::State::Live: {
                if (!t.source) break;
                const float level = LevelOf(*t.source);
                const float pitch = t.source->pitch;
                const float pan = t.source->pan;
                const bool loop = t.source->loop;
                // A not-a-number differs even from itself, so a plain comparison would send a Set
                // every frame for a bad pitch or pan.
                auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
                if (level == t.level && same(pitch, t.pitch) && same(pan, t.pan) && loop == t.loop) break;
                // StepFor reads the pitch from the track, so the new values go in before the push.
                // The old ones are kept to put back if it fails; otherwise the next frame would
                // see no difference and the change would be lost.
                const float sentLevel = t.level, sentPitch = t.pitch, sentPan = t.pan;
                const bool sentLoop = t.loop;
                t.level = level;
                t.pitch = pitch;
                t.pan = pan;
                t.loop = loop;
                Command c;
                c.kind = Command::Kind::Set;
                c.id = t.id;
                c.step = StepFor(t);
                c.level = level;
                PanWeights(pan, c.weights);
                c.loop = loop;
                if (!commands_.Push(c)) {  // sent again next frame
                    t.level = sentLevel;
                    t.pitch = sentPitch;
                    t.pan = sentPan;
                    t.loop = sentLoop;
                }
                break;
            }
            case Track::State::StopPending: {
                Command c;
                c.kind = Command::Kind::Stop;
                c.id = t.id;
                // Stopping still holds the track and its clip while the voice fades; ReceiveEvents
                // frees both.
                if (commands_.Push(c)) t.state = Track::State::Stopping;
                break;
            }
            case Track::State::Free:
            case Track::State::Stopping: break;
        }
    }
}

// Counts starts and stops only; a Set that did not fit leaves its track Live and does not show
// here.
bool AudioMixer::HasUnsentCommands() const {
    for (int i = 0; i < kMaxTracks; ++i) {
        const Track& t = tracks_[Idx(i)];
        if (t.state == Track::State::StartPending || t.state == Track::State::StopPending) return true;
    }
    return false;
}

// Steps are worked out as a command is built, so a new rate enters with the next Start or Set.
void AudioMixer::SetOutputRate(int rate) { outputRate_ = rate > 0 ? rate : kOutputRate; }

int AudioFrameClock::FramesFor(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) seconds_ += seconds;
    // Rounds the running total, not each frame's share, so errors do not pile up. At 48000 Hz,
    // three calls of 1/144 s aim at 333, 667 and 1000 and return 333, 334 and 333.
    const auto target = static_cast<std::uint64_t>(std::llround(seconds_ * rate_));
    // The subtraction is unsigned, so a target that is not ahead gives 0 rather than wrapping.
    const auto frames = target > total_ ? target - total_ : 0;
    total_ += frames;
    return static_cast<int>(frames);
}

}  // namespace engine
