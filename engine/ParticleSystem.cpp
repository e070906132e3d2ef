#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/SceneObject.h"
#include "engine/WorldState.h"
#include "engine/compat/BitCast.h"

namespace engine {
namespace {
constexpr int kStreams = ParticleSystem::kStreamCount;
constexpr float kTwoPi = 6.28318530718f;

ParticleState& Totals() { return CurrentState().particles; }

// The particles' own generator: emission shapes must not disturb the game's random sequence.
float NextUnit(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
// Straight-line arithmetic over plain arrays only, so the compiler can vectorise it.
// Returns how many particles died in this step.
int Integrate(float* __restrict px, float* __restrict py, float* __restrict pz, float* __restrict vx,
              float* __restrict vy, float* __restrict vz, float* __restrict remaining, int n, float gx, float gy,
              float gz, float damp, float dt) {
    int dead = 0;
    for (int i = 0; i < n; ++i) {
        const float nvx = (vx[i] + gx) * damp;
        const float nvy = (vy[i] + gy) * damp;
        const float nvz = (vz[i] + gz) * damp;
        vx[i] = nvx;
        vy[i] = nvy;
        vz[i] = nvz;
        px[i] += nvx * dt;
        py[i] += nvy * dt;
        pz[i] += nvz * dt;
        const float left = remaining[i] - dt;
        remaining[i] = left;
        // An integer test on the bits: a float compare may trap, which stops vectorisation.
        dead += compat::BitCast<std::int32_t>(left) <= 0 ? 1 : 0;
    }
    return dead;
}

// The same with drag that also grows with speed, as air resists a fast spark far more. That
// part is solved exactly over the step (speed / (1 + quadratic * speed * dt)), so a fast spark
// is not stopped dead by a long frame. The square root keeps the loop vectorisable, as the
// file is built without errno for maths.
int IntegrateQuadratic(float* __restrict px, float* __restrict py, float* __restrict pz, float* __restrict vx,
                       float* __restrict vy, float* __restrict vz, float* __restrict remaining, int n, float gx,
                       float gy, float gz, float linearDamp, float quadratic, float dt) {
    int dead = 0;
    for (int i = 0; i < n; ++i) {
        const float ux = vx[i] + gx, uy = vy[i] + gy, uz = vz[i] + gz;
        const float speed = std::sqrt(ux * ux + uy * uy + uz * uz);
        const float damp = linearDamp / (1.0f + quadratic * speed * dt);
        const float nvx = ux * damp, nvy = uy * damp, nvz = uz * damp;
        vx[i] = nvx;
        vy[i] = nvy;
        vz[i] = nvz;
        px[i] += nvx * dt;
        py[i] += nvy * dt;
        pz[i] += nvz * dt;
        const float left = remaining[i] - dt;
        remaining[i] = left;
        dead += compat::BitCast<std::int32_t>(left) <= 0 ? 1 : 0;
    }
    return dead;
}

// Each streak's far end closes the share `follow` of its gap to the spark, before the spark
// moves: at a steady speed the gap settles at speed * dt / follow.
void FollowTrails(float* __restrict tx, float* __restrict ty, float* __restrict tz, const float* __restrict px,
                  const float* __restrict py, const float* __restrict pz, int n, float follow) {
    for (int i = 0; i < n; ++i) {
        tx[i] += (px[i] - tx[i]) * follow;
        ty[i] += (py[i] - ty[i]) * follow;
        tz[i] += (pz[i] - tz[i]) * follow;
    }
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // With no world there is no pool or count to give back to.
    WorldState* state = CurrentStateOrNull();
    if (!state) return;
    auto& totals = state->particles;
    totals.live -= count_;
    if (!storage_.empty() && totals.freeBlocks.size() < 4096) totals.freeBlocks.push_back(std::move(storage_));
}

void ParticleSystem::Play() {
    if (!playing_) burstDone_ = false;
    playing_ = true;
}
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() {
    if (count_ == 0) return;
    Totals().live -= count_;
    count_ = 0;
}

void ParticleSystem::SetSparkBudget(int maxLiveSparks) { Totals().budget = std::max(0, maxLiveSparks); }
int ParticleSystem::SparkBudget() { return Totals().budget; }
int ParticleSystem::LiveSparkCount() { return Totals().live; }
std::int64_t ParticleSystem::TakeSimulatedParticleSteps() { return std::exchange(Totals().steps, 0); }

std::array<float**, ParticleSystem::kStreamCount> ParticleSystem::Streams() {
    return {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &r_, &g_, &b_, &a_, &remaining_, &lifetime_, &size_, &seed_,
            &tx_, &ty_, &tz_};
}

void ParticleSystem::EnsureCapacity() {
    const int wanted = std::max(1, main.maxParticles);
    if (capacity_ >= wanted) return;
    std::vector<float> block;
    auto& pool = Totals().freeBlocks;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (static_cast<int>(pool[i].size()) >= wanted * kStreams) {
            block = std::move(pool[i]);
            pool[i] = std::move(pool.back());
            pool.pop_back();
            break;
        }
    }
    if (block.empty()) block.resize(static_cast<std::size_t>(wanted) * kStreams);
    const int blockCapacity = static_cast<int>(block.size() / kStreams);
    // Keep the live particles when growing.
    if (count_ > 0) {
        const auto oldStreams = Streams();
        for (int s = 0; s < kStreams; ++s)
            std::copy(*oldStreams[s], *oldStreams[s] + count_, block.data() + static_cast<std::size_t>(s) * blockCapacity);
    }
    if (!storage_.empty()) pool.push_back(std::move(storage_));
    storage_ = std::move(block);
    capacity_ = blockCapacity;
    float* base = storage_.data();
    const auto streams = Streams();
    for (int s = 0; s < kStreams; ++s) *streams[s] = base + static_cast<std::size_t>(s) * capacity_;
}

void ParticleSystem::EmitOne(std::uint32_t& rng) {
    const int i = count_++;
    const Vector3 origin = transform().position();
    const float angle = NextUnit(rng) * kTwoPi;
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float offset = shapeRadius * std::sqrt(NextUnit(rng));
    const float spread = std::clamp(speedSpreadMin, 0.0f, 1.0f);
    // Squaring the factor fills the disc towards the rim, the way a real shell breaks.
    const float u = NextUnit(rng);
    const float factor = spread + (1 - spread) * std::sqrt(u);
    float speed = main.startSpeed * factor;
    if (sphereShell) {
        // z uniform in [-1, 1] is a direction uniform over the sphere; the plane keeps sqrt(1 - z^2).
        const float z = 2 * NextUnit(rng) - 1;
        speed *= std::sqrt(std::max(0.0f, 1 - z * z));
    }
    const float sizeSpread = std::clamp(sizeSpreadMin, 0.0f, 1.0f);
    const float sizeFactor = sizeSpread < 1 ? sizeSpread + (1 - sizeSpread) * NextUnit(rng) : 1;
    px_[i] = origin.x + dx * offset;
    py_[i] = origin.y + dy * offset;
    pz_[i] = origin.z;
    vx_[i] = dx * speed;
    vy_[i] = dy * speed;
    vz_[i] = 0;
    r_[i] = main.startColor.r;
    g_[i] = main.startColor.g;
    b_[i] = main.startColor.b;
    a_[i] = main.startColor.a;
    remaining_[i] = main.startLifetime;
    lifetime_[i] = main.startLifetime;
    size_[i] = main.startSize * sizeFactor;
    seed_[i] = NextUnit(rng);
    tx_[i] = px_[i];
    ty_[i] = py_[i];
    tz_[i] = pz_[i];
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    EnsureCapacity();
    const int n = std::min(count, capacity_ - count_);
    auto& totals = Totals();
    for (int k = 0; k < n; ++k) EmitOne(totals.rng);
    totals.live += std::max(0, n);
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
    const int n = std::min<int>(static_cast<int>(particles.size()), capacity_);
    Totals().live += n - count_;
    count_ = n;
    for (int i = 0; i < n; ++i) {
        const Particle& p = particles[i];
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
    RemoveDead();
}

void ParticleSystem::Simulate(float dt, Vector3 gravity) {
    if (!awake_) {
        awake_ = true;
        if (main.playOnAwake) Play();
    }
    if (playing_ && !burstDone_) {
        burstDone_ = true;
        int n = burstCount;
        const int budget = Totals().budget;
        if (useSparkBudget && budget > 0 && n > 0) {
            // Thin new bursts when the screen is already full of sparks; never below a sixth.
            const int room = budget - Totals().live;
            n = std::clamp(room, std::max(1, burstCount / 6), burstCount);
        }
        Emit(n);
        flashAge_ = 0;
        flashPosition_ = transform().position();
        flashColor_ = main.startColor;
        flashSeed_ = NextUnit(Totals().rng);
    }
    if (flashAge_ >= 0) flashAge_ += dt;
    if (playing_ && rateOverTime > 0) {
        emitAccumulator_ += rateOverTime * dt;
        const int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
    }
    if (count_ == 0) return;

    if (trailTime > 0) FollowTrails(tx_, ty_, tz_, px_, py_, pz_, count_, std::min(1.0f, dt / trailTime));
    const float gx = gravity.x * main.gravityModifier * dt;
    const float gy = gravity.y * main.gravityModifier * dt;
    const float gz = gravity.z * main.gravityModifier * dt;
    const float damp = std::max(0.0f, 1.0f - main.drag * dt);
    const int n = count_;
    const float quadratic = std::max(0.0f, main.quadraticDrag);
    const int dead = quadratic > 0 ? IntegrateQuadratic(px_, py_, pz_, vx_, vy_, vz_, remaining_, n, gx, gy, gz,
                                                        damp, quadratic, dt)
                                   : Integrate(px_, py_, pz_, vx_, vy_, vz_, remaining_, n, gx, gy, gz, damp, dt);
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
    Totals().live -= count_ - kept;
    count_ = kept;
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
