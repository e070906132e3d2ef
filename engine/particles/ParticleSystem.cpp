// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/WorldState.h"
#include "engine/compat/BitCast.h"

namespace engine {
namespace {
constexpr int kStreams = ParticleSystem::kStreamCount;
constexpr float kTwoPi = 6.28318530718f;

ParticleState& Totals() { return CurrentState().particles; }

// How many sparks may be alive with the flashes that shine now (0: no limit).
int SparkRoom(const ParticleState& totals) {
    if (totals.budget <= 0) return 0;
    return std::max(totals.budget / 4, totals.budget - ParticleSystem::kSparksPerFlash * totals.flashes);
}

// The particles' own generator: emission shapes must not disturb the game's random sequence.
float NextUnit(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
// Each stream starts on a cache line and holds a whole number of them, so the update's streams
// share no line with the ones only drawing reads.
constexpr int kLineFloats = 16;
int CapacityOf(std::size_t blockFloats) {
    const auto perStream = blockFloats > kLineFloats ? (blockFloats - kLineFloats) / kStreams : 0;
    return static_cast<int>(perStream / kLineFloats * kLineFloats);
}
std::size_t BlockFloatsFor(int capacity) {
    const auto rounded = static_cast<std::size_t>((capacity + kLineFloats - 1) / kLineFloats * kLineFloats);
    return rounded * kStreams + kLineFloats;
}
// The same bits, so that skipping a write leaves what writing would have (a -0 is no 0).
bool SameBits(float a, float b) { return compat::BitCast<std::uint32_t>(a) == compat::BitCast<std::uint32_t>(b); }
bool SameBits(const Color& a, const Color& b) {
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}

float* LineAligned(float* p) {
    while (reinterpret_cast<std::uintptr_t>(p) % (kLineFloats * sizeof(float)) != 0) ++p;
    return p;
}

// One step of every spark, in one pass over plain arrays with no branch, so the compiler
// vectorises it: the streak's far end first closes the share `follow` of its gap to the spark
// (at a steady speed the gap settles at speed * dt / follow), then gravity, drag and the move.
// With quadratic drag the part that grows with speed is solved exactly over the step
// (speed / (1 + quadratic * speed * dt)), so a long frame does not stop a fast spark dead; the
// square root stays one instruction, as the file is built without errno for maths. Without
// depth the z streams are neither read nor written: they hold still in such a system anyway.
// Returns how many sparks went out in this step.
template <bool kQuadratic, bool kTrails, bool kDepth>
int Advance(float* __restrict px, float* __restrict py, float* __restrict pz, float* __restrict vx,
            float* __restrict vy, float* __restrict vz, float* __restrict tx, float* __restrict ty,
            float* __restrict tz, float* __restrict remaining, int n, float gx, float gy, float gz,
            float linearDamp, float quadratic, float follow, float dt) {
    int dead = 0;
    for (int i = 0; i < n; ++i) {
        const float x = px[i], y = py[i];
        if constexpr (kTrails) {
            tx[i] += (x - tx[i]) * follow;
            ty[i] += (y - ty[i]) * follow;
            if constexpr (kDepth) tz[i] += (pz[i] - tz[i]) * follow;
        }
        const float ux = vx[i] + gx, uy = vy[i] + gy;
        float damp = linearDamp;
        if constexpr (kQuadratic) {
            float squared = ux * ux + uy * uy;
            if constexpr (kDepth) squared += (vz[i] + gz) * (vz[i] + gz);
            damp = linearDamp / (1.0f + quadratic * std::sqrt(squared) * dt);
        }
        const float nvx = ux * damp, nvy = uy * damp;
        vx[i] = nvx;
        vy[i] = nvy;
        px[i] = x + nvx * dt;
        py[i] = y + nvy * dt;
        if constexpr (kDepth) {
            const float nvz = (vz[i] + gz) * damp;
            vz[i] = nvz;
            pz[i] += nvz * dt;
        }
        const float left = remaining[i] - dt;
        remaining[i] = left;
        // An integer test on the bits: a float compare may trap, which stops vectorisation.
        dead += compat::BitCast<std::int32_t>(left) <= 0 ? 1 : 0;
    }
    return dead;
}

using AdvanceFn = int (*)(float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, int,
                          float, float, float, float, float, float, float);
template <bool kQuadratic, bool kTrails>
AdvanceFn Pick(bool depth) {
    return depth ? &Advance<kQuadratic, kTrails, true> : &Advance<kQuadratic, kTrails, false>;
}
AdvanceFn Pick(bool quadratic, bool trails, bool depth) {
    if (quadratic) return trails ? Pick<true, true>(depth) : Pick<true, false>(depth);
    return trails ? Pick<false, true>(depth) : Pick<false, false>(depth);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // With no world there is no pool or count to give back to.
    WorldState* state = CurrentStateOrNull();
    if (!state) return;
    auto& totals = state->particles;
    totals.live -= count_;
    totals.flashes -= flashCounted_ ? 1 : 0;
    totals.burstsInLife -= lifeCounted_ ? 1 : 0;
    if (!storage_.empty() && totals.freeBlocks.size() < 4096) totals.freeBlocks.push_back(std::move(storage_));
}

void ParticleSystem::Play() {
    if (!playing_) burstDone_ = false;
    playing_ = true;
}
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { SetCount(0); }

void ParticleSystem::SetCount(int count) {
    auto& totals = Totals();
    totals.live += count - count_;
    count_ = count;
    if (count == 0) flat_ = true;
}

void ParticleSystem::UpdateBurstCounts() {
    const bool shining = flashAge_ >= 0 && flashDuration > 0 && flashAge_ < flashDuration;
    const bool inLife = flashAge_ >= 0 && useSparkBudget && flashAge_ < main.startLifetime;
    if (shining == flashCounted_ && inLife == lifeCounted_) return;
    auto& totals = Totals();
    totals.flashes += (shining ? 1 : 0) - (flashCounted_ ? 1 : 0);
    totals.burstsInLife += (inLife ? 1 : 0) - (lifeCounted_ ? 1 : 0);
    flashCounted_ = shining;
    lifeCounted_ = inLife;
}

void ParticleSystem::PrefetchStep() const {
    if (count_ == 0) return;
    __builtin_prefetch(&sceneObject());
    // The streams one step reads and writes lie one after another at the start of the block.
    const int streams = flat_ ? 7 : 10;
    const auto bytes = static_cast<std::size_t>(count_) * sizeof(float);
    for (int s = 0; s < streams; ++s) {
        const char* stream = reinterpret_cast<const char*>(px_ + static_cast<std::size_t>(s) * capacity_);
        for (std::size_t at = 0; at < bytes; at += kLineFloats * sizeof(float)) __builtin_prefetch(stream + at, 1);
    }
}

void ParticleSystem::HoldSparkBudget(std::span<ParticleSystem* const> oldestFirst) {
    auto& totals = Totals();
    int excess = totals.budget > 0 ? totals.live - SparkRoom(totals) : 0;
    for (ParticleSystem* ps : oldestFirst) {
        if (excess <= 0) return;
        if (!ps || !ps->useSparkBudget || ps->count_ == 0) continue;
        // Its last sparks: a burst's are in no order, so what is left of it stays round.
        const int taken = std::min(excess, ps->count_);
        ps->SetCount(ps->count_ - taken);
        excess -= taken;
    }
}

void ParticleSystem::SetSparkBudget(int maxLiveSparks) { Totals().budget = std::max(0, maxLiveSparks); }
int ParticleSystem::SparkBudget() { return Totals().budget; }
int ParticleSystem::LiveSparkCount() { return Totals().live; }
int ParticleSystem::SparkBudgetLoad() {
    const auto& totals = Totals();
    return totals.live + kSparksPerFlash * totals.flashes;
}
std::int64_t ParticleSystem::TakeSimulatedParticleSteps() { return std::exchange(Totals().steps, 0); }

std::array<float**, ParticleSystem::kStreamCount> ParticleSystem::Streams() {
    // What every step reads and writes first, then depth, then what only drawing reads.
    return {&px_, &py_, &vx_, &vy_, &tx_, &ty_, &remaining_, &pz_, &vz_, &tz_, &r_, &g_, &b_, &a_, &lifetime_,
            &size_, &seed_};
}

void ParticleSystem::EnsureCapacity() {
    const int wanted = std::max(1, main.maxParticles);
    if (capacity_ >= wanted) return;
    std::vector<float> block;
    auto& pool = Totals().freeBlocks;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (CapacityOf(pool[i].size()) >= wanted) {
            block = std::move(pool[i]);
            pool[i] = std::move(pool.back());
            pool.pop_back();
            break;
        }
    }
    if (block.empty()) block.resize(BlockFloatsFor(wanted));
    const int blockCapacity = CapacityOf(block.size());
    float* base = LineAligned(block.data());
    // Keep the live particles when growing.
    if (count_ > 0) {
        const auto oldStreams = Streams();
        for (int s = 0; s < kStreams; ++s)
            std::copy(*oldStreams[s], *oldStreams[s] + count_, base + static_cast<std::size_t>(s) * blockCapacity);
    }
    if (!storage_.empty()) pool.push_back(std::move(storage_));
    storage_ = std::move(block);
    capacity_ = blockCapacity;
    const auto streams = Streams();
    for (int s = 0; s < kStreams; ++s) *streams[s] = base + static_cast<std::size_t>(s) * capacity_;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    EnsureCapacity();
    const int first = count_;
    const int n = std::min(count, std::min(capacity_, std::max(1, main.maxParticles)) - first);
    if (n <= 0) return;
    std::uint32_t& rng = Totals().rng;
    const Vector3 origin = transform().position();
    const float spread = std::clamp(speedSpreadMin, 0.0f, 1.0f);
    const float sizeSpread = std::clamp(sizeSpreadMin, 0.0f, 1.0f);
    for (int i = first; i < first + n; ++i) {
        const float angle = NextUnit(rng) * kTwoPi;
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float offset = shapeRadius * std::sqrt(NextUnit(rng));
        // Squaring the factor fills the disc towards the rim, the way a real shell breaks.
        const float u = NextUnit(rng);
        const float factor = spread + (1 - spread) * std::sqrt(u);
        float speed = main.startSpeed * factor;
        if (sphereShell) {
            // z uniform in [-1, 1] is a direction uniform over the sphere; the plane keeps sqrt(1 - z^2).
            const float z = 2 * NextUnit(rng) - 1;
            speed *= std::sqrt(std::max(0.0f, 1 - z * z));
        }
        const float sizeFactor = sizeSpread < 1 ? sizeSpread + (1 - sizeSpread) * NextUnit(rng) : 1;
        px_[i] = origin.x + dx * offset;
        py_[i] = origin.y + dy * offset;
        vx_[i] = dx * speed;
        vy_[i] = dy * speed;
        size_[i] = main.startSize * sizeFactor;
        seed_[i] = NextUnit(rng);
        tx_[i] = px_[i];
        ty_[i] = py_[i];
    }
    // What every spark of one emission shares; a new spark has no velocity in depth, so it keeps
    // a flat system flat.
    std::fill_n(pz_ + first, n, origin.z);
    std::fill_n(tz_ + first, n, origin.z);
    std::fill_n(vz_ + first, n, 0.0f);
    std::fill_n(remaining_ + first, n, main.startLifetime);
    std::fill_n(lifetime_ + first, n, main.startLifetime);
    if (first == 0) uniformColor_ = main.startColor;
    colorUniform_ = (first == 0 || colorUniform_) && SameBits(uniformColor_, main.startColor);
    std::fill_n(r_ + first, n, main.startColor.r);
    std::fill_n(g_ + first, n, main.startColor.g);
    std::fill_n(b_ + first, n, main.startColor.b);
    std::fill_n(a_ + first, n, main.startColor.a);
    SetCount(first + n);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.resize(static_cast<std::size_t>(count_));
    return GetParticles(std::span<Particle>(out));
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const int n = std::min<int>(count_, static_cast<int>(out.size()));
    for (int i = 0; i < n; ++i) {
        out[i] = Particle{{px_[i], py_[i], pz_[i]}, {vx_[i], vy_[i], vz_[i]}, {r_[i], g_[i], b_[i], a_[i]},
                          remaining_[i], lifetime_[i], size_[i], seed_[i], {tx_[i], ty_[i], tz_[i]}};
    }
    return n;
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    EnsureCapacity();
    const int n = std::min<int>(static_cast<int>(particles.size()), std::min(capacity_, std::max(1, main.maxParticles)));
    SetCount(n);
    bool flat = true;
    for (int i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        flat = flat && p.velocity.z == 0 && p.trailEnd.z == p.position.z;
        px_[i] = p.position.x;
        py_[i] = p.position.y;
        pz_[i] = p.position.z;
        vx_[i] = p.velocity.x;
        vy_[i] = p.velocity.y;
        vz_[i] = p.velocity.z;
        r_[i] = p.startColor.r;
        g_[i] = p.startColor.g;
        b_[i] = p.startColor.b;
        a_[i] = p.startColor.a;
        remaining_[i] = p.remainingLifetime;
        lifetime_[i] = p.startLifetime;
        size_[i] = p.startSize;
        seed_[i] = p.seed;
        tx_[i] = p.trailEnd.x;
        ty_[i] = p.trailEnd.y;
        tz_[i] = p.trailEnd.z;
    }
    flat_ = flat;
    colorUniform_ = false;
    RemoveDead();
}

void ParticleSystem::SetColor(const Color& color) {
    const bool known = colorUniform_;
    auto channel = [&](float* stream, float was, float now) {
        if (!known || !SameBits(was, now)) std::fill_n(stream, count_, now);
    };
    channel(r_, uniformColor_.r, color.r);
    channel(g_, uniformColor_.g, color.g);
    channel(b_, uniformColor_.b, color.b);
    channel(a_, uniformColor_.a, color.a);
    uniformColor_ = color;
    colorUniform_ = true;
}

void ParticleSystem::Simulate(float dt, Vector3 gravity) {
    if (!awake_) {
        awake_ = true;
        if (main.playOnAwake) Play();
    }
    if (playing_ && !burstDone_) {
        burstDone_ = true;
        flashAge_ = 0;
        flashPosition_ = transform().position();
        flashColor_ = main.startColor;
        flashSeed_ = NextUnit(Totals().rng);
        UpdateBurstCounts();
        int n = burstCount;
        const auto& totals = Totals();
        if (useSparkBudget && totals.budget > 0 && n > 0) {
            // Thin new bursts when the screen is already full of sparks, to what is free but no
            // more than a fair share of the room among the bursts of the last lifetime (counted
            // whether or not their sparks were taken, or the share would grow as lives are cut
            // short, and cut them shorter; and a burst that got more would free as much again when
            // it went out, for the next to take). Never below that share, within a twentieth and a
            // sixth of a burst: HoldSparkBudget makes room for it.
            const int room = SparkRoom(totals);
            const int fair = room / std::max(1, totals.burstsInLife);
            const int least = std::clamp(fair, std::max(1, burstCount / 20), std::max(1, burstCount / 6));
            n = std::clamp(std::min(room - totals.live, fair), least, burstCount);
        }
        Emit(n);
    }
    if (flashAge_ >= 0) {
        flashAge_ += dt;
        UpdateBurstCounts();
    }
    if (playing_ && rateOverTime > 0) {
        emitAccumulator_ += rateOverTime * dt;
        const int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
    }
    if (count_ == 0) return;

    const float gx = gravity.x * main.gravityModifier * dt;
    const float gy = gravity.y * main.gravityModifier * dt;
    const float gz = gravity.z * main.gravityModifier * dt;
    // Gravity with depth gives the sparks depth for good.
    flat_ = flat_ && gz == 0;
    const float damp = std::max(0.0f, 1.0f - main.drag * dt);
    const float quadratic = std::max(0.0f, main.quadraticDrag);
    const bool trails = trailTime > 0;
    const float follow = trails ? std::min(1.0f, dt / trailTime) : 0.0f;
    const int n = count_;
    const int dead = Pick(quadratic > 0, trails, !flat_)(px_, py_, pz_, vx_, vy_, vz_, tx_, ty_, tz_, remaining_, n, gx,
                                                          gy, gz, damp, quadratic, follow, dt);
    Totals().steps += n;
    if (dead > 0) RemoveDead();
}

void ParticleSystem::RemoveDead() {
    int kept = 0;
    const auto streams = Streams();
    for (int i = 0; i < count_; ++i) {
        if (remaining_[i] <= 0.0f) continue;
        if (kept != i)
            for (float** s : streams) (*s)[kept] = (*s)[i];
        ++kept;
    }
    SetCount(kept);
}

ParticleSystem::View ParticleSystem::GetView() const {
    return {count_, px_, py_, pz_, r_, g_, b_, a_, remaining_, lifetime_, size_, vx_, vy_, vz_, seed_, tx_, ty_, tz_};
}

float ParticleSystem::AlphaAt(float lifeFraction) const {
    float alpha = 1;
    if (fadeInFraction > 0 && lifeFraction < fadeInFraction) alpha = lifeFraction / fadeInFraction;
    const float fadeStart = 1 - fadeOutFraction;
    if (fadeOutFraction > 0 && lifeFraction > fadeStart) alpha = std::min(alpha, (1 - lifeFraction) / fadeOutFraction);
    return std::clamp(alpha, 0.0f, 1.0f);
}

float ParticleSystem::SizeAt(float lifeFraction) const { return 1 + (endSizeFactor - 1) * std::clamp(lifeFraction, 0.0f, 1.0f); }

float ParticleSystem::TwinkleAt(float lifeFraction, float ageSeconds, float seed) const {
    if (!(twinkleFraction > 0) || !(lifeFraction >= 1 - twinkleFraction) || !(twinkleRate > 0)) return 1;
    // A new level at each tick of the spark's own clock, its ticks offset by its seed so that
    // neighbours do not change together.
    // Seeds written back from outside may be anything; the tick count stays within 32 bits.
    const float own = seed >= 0 && seed < 1 ? seed : 0;
    const float ticks = std::min(std::max(0.0f, ageSeconds) * twinkleRate + own, 1e9f);
    std::uint32_t h = static_cast<std::uint32_t>(ticks) * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(own * 16777216.0f) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    const float level = static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
    return 1 - std::clamp(twinkleDepth, 0.0f, 1.0f) * level;
}

ParticleSystem::Flash ParticleSystem::FlashNow() const {
    Flash flash{flashPosition_, flashColor_, flashSize, 0, 0, flashSeed_};
    if (flashAge_ < 0 || !(flashDuration > 0) || !(flashAge_ < flashDuration)) return flash;
    // Bright at once, then quickly down: the eye sees a flash, not a fade.
    flash.progress = flashAge_ / flashDuration;
    const float left = 1 - flash.progress;
    flash.light = std::max(0.0f, flashBrightness) * left * left;
    return flash;
}

}  // namespace engine
