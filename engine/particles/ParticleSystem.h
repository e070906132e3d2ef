// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A particle system: sparks with position, velocity, colour, size and lifetime, simulated
// in world space. Data is kept as structure of arrays, sized once (maxParticles) when the
// system first emits, so simulating and drawing never allocate.
//
// Emission: `burstCount` particles are emitted in the system's first simulation step after
// creation (so settings made before the first frame apply to the burst), then `rateOverTime`
// per second while playing. Each particle leaves from the centre (plus a random offset within
// `shapeRadius`) in a random direction of the x-y plane, at startSpeed times a random factor
// in [speedSpreadMin, 1]. With sphereShell the directions are spread over a sphere instead and
// only the part of the velocity in the x-y plane is kept, as a round shell seen from afar:
// sparks crowd at the rim and fewer cross the middle. Each particle is startSize times a
// random factor in [sizeSpreadMin, 1] and gets a seed in [0, 1) of its own for its twinkle.
//
// Every step: velocity += gravity * gravityModifier * dt; velocity *= (1 - drag * dt) clamped
// at 0 and divided by (1 + quadraticDrag * speed * dt); position += velocity * dt; remaining lifetime -= dt; the dead are removed.
// Drawn colour and size follow the particle's colour with an alpha fade-in and fade-out over
// its life, a size that goes from startSize to startSize * endSizeFactor, and in the last
// twinkleFraction of its life a flicker (TwinkleAt). A spark may be drawn with a streak along
// the way it came (trailTime), and the burst with a flash at its centre (FlashNow).
// All of these are off by default; a template turns on the ones it wants.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Math.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color startColor;        // the particle's current colour
    float remainingLifetime = 0;
    float startLifetime = 0;
    float startSize = 0;
    float seed = 0;  // in [0, 1): what makes one spark's twinkle differ from another's
    Vector3 trailEnd;  // the far end of its streak; where it was born, at first
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Per-particle arrays: position and velocity (3 each), colour (4), lifetimes (2), size, seed,
    // the streak's far end (3).
    static constexpr int kStreamCount = 17;

    struct MainModule {
        Color startColor{1, 1, 1, 1};
        float startLifetime = 1;    // seconds
        float startSpeed = 5;       // world units per second
        float startSize = 0.2f;     // world units (diameter of the glow)
        float gravityModifier = 1;  // how strongly the physics gravity pulls
        float drag = 0;             // fraction of speed lost per second
        float quadraticDrag = 0;    // and more of it the faster it goes (per unit of speed)
        int maxParticles = 1000;
        bool playOnAwake = true;
    } main;
    int burstCount = 30;
    float rateOverTime = 0;
    float shapeRadius = 0;
    float speedSpreadMin = 1;
    bool sphereShell = false;
    float sizeSpreadMin = 1;
    float fadeInFraction = 0;     // of the lifetime
    float fadeOutFraction = 0.3f; // of the lifetime
    float endSizeFactor = 1;
    // The last share of the lifetime in which sparks flicker, how many times a second their
    // brightness changes, and how deep it dips (0 none, 1 to dark).
    float twinkleFraction = 0;
    float twinkleRate = 20;
    float twinkleDepth = 0.8f;
    // A streak behind each spark along the way it came, drawn up to trailMaxLength world units.
    // Its far end follows the spark trailTime seconds behind, the way an afterimage fades: every
    // step it closes dt / trailTime of the gap to where the spark was, so a spark at a steady
    // speed drags a streak of speed * trailTime, and one that slows down pulls its streak in.
    // A new spark's streak reaches back to where it was born. 0: no streaks (and no work).
    float trailTime = 0;
    float trailMaxLength = 1;
    // A flash at the burst's centre: for flashDuration seconds after the burst, flashSize world
    // units across, with its light falling from flashBrightness to 0.
    float flashDuration = 0;
    float flashSize = 1;
    float flashBrightness = 1;
    // Rays that shoot out of the flash (0: none), reaching flashRayReach times flashSize from the centre at its end.
    int flashRays = 0;
    float flashRayReach = 1;
    // Whether the spark budget may thin this system's burst when very many sparks are alive.
    bool useSparkBudget = true;
    // Whether it gives way, dimmer and without streaks, to the newer bursts of a crowd of such
    // systems (the renderer's rule).
    bool givesWayInCrowd = false;

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }

    // Emits count particles now (within maxParticles).
    void Emit(int count);

    int particleCount() const { return count_; }
    // Copies the live particles into out (resized to fit); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles with the given ones (at most maxParticles).
    void SetParticles(std::span<const Particle> particles);
    // Every live spark takes this colour, written in place (a firework's colour step).
    void SetColor(const Color& color);

    // One step of simulation; the World calls it every frame.
    void Simulate(float dt, Vector3 gravity);

    // Read-only views for drawing, valid until the next simulation step.
    struct View {
        int count;
        const float* px;
        const float* py;
        const float* pz;
        const float* r;
        const float* g;
        const float* b;
        const float* a;
        const float* remaining;
        const float* lifetime;
        const float* size;
        const float* vx;
        const float* vy;
        const float* vz;
        const float* seed;
        const float* tx;  // the streaks' far ends
        const float* ty;
        const float* tz;
    };
    View GetView() const;
    // Alpha and size factors for a particle at this point of its life (0 = born, 1 = dead).
    float AlphaAt(float lifeFraction) const;
    float SizeAt(float lifeFraction) const;
    // The brightness factor of a spark with this seed, ageSeconds into its life: exactly 1 before
    // the twinkle begins, after that between 1 - twinkleDepth and 1, changing twinkleRate times
    // a second at moments of its own.
    float TwinkleAt(float lifeFraction, float ageSeconds, float seed) const;

    struct Flash {
        Vector3 position;
        Color color;       // the burst's start colour
        float size = 0;    // world units across
        float light = 0;   // 0 when there is no flash to draw
        float progress = 0;  // 0 at the burst, 1 at the end of flashDuration
        float seed = 0;      // in [0, 1), the burst's own: where its rays point
    };
    // The burst's flash as it is now.
    Flash FlashNow() const;
    // Seconds since the burst; negative before it.
    float burstAge() const { return flashAge_; }

    // The spark budget: at most this many sparks alive in all systems that use it, at the end of
    // every frame. A burst's flash counts as kSparksPerFlash sparks while it shines, but the
    // flashes take at most three quarters of the budget. A new burst gets the room that is left,
    // up to its fair share (the room over the bursts of the last lifetime) and never less than
    // that share within a twentieth and a sixth of a burst; what it takes beyond the budget is
    // taken from the oldest systems' sparks, which are the nearest to going out. 0 means no limit.
    // The budget, the counts and the pool of storage blocks belong to the current World; a new
    // world starts with no limit.
    // Drawn on the CPU, a flash (its glow and the sky lit around it) costs about as much as twenty
    // sparks with their streaks (fireworks-bench storm, with and without flashes).
    static constexpr int kSparksPerFlash = 20;
    static void SetSparkBudget(int maxLiveSparks);
    static int SparkBudget();
    static int LiveSparkCount();
    // What the budget counts now: the sparks alive and each shining flash as kSparksPerFlash.
    static int SparkBudgetLoad();
    // Particle updates done by all systems since the last call (for benchmarks).
    static std::int64_t TakeSimulatedParticleSteps();

private:
    friend class World;
    // Every per-particle array, in one order for copying and compacting.
    std::array<float**, kStreamCount> Streams();
    void EnsureCapacity();
    void RemoveDead();
    // The live count changes only here, so the world's totals follow it.
    void SetCount(int count);
    // Keeps the world's counts of shining flashes and of bursts within their lifetime.
    void UpdateBurstCounts();
    // Asks the memory for what the next step of this system reads, while another system steps:
    // after a frame's drawing none of it is in the cache, and waiting for it took most of the step.
    void PrefetchStep() const;
    // Brings the sparks of the systems that use the budget back within it, oldest systems first
    // (the World calls it after the frame's simulation, with its systems in the order made).
    static void HoldSparkBudget(std::span<ParticleSystem* const> oldestFirst);

    bool awake_ = false;
    // The frame in which it was created: it first simulates in the frame after, once the
    // behaviours created with it have started and set it up.
    std::uint64_t bornFrame_ = 0;
    bool playing_ = false;
    bool burstDone_ = false;
    float emitAccumulator_ = 0;
    // Seconds since the burst (negative: none yet), where it was and in which colour.
    float flashAge_ = -1;
    bool flashCounted_ = false;
    bool lifeCounted_ = false;
    Vector3 flashPosition_;
    Color flashColor_;
    float flashSeed_ = 0;
    int count_ = 0;
    int capacity_ = 0;
    // No spark moves in depth: none has a velocity or a streak in z. Then the update leaves z
    // alone and reads and writes three streams fewer.
    bool flat_ = true;
    // Every live spark has uniformColor_ (emitted so or set in place): a colour step then writes
    // only the channels that change, where the firework's palette keeps alpha and often two more.
    bool colorUniform_ = true;
    Color uniformColor_;
    std::vector<float> storage_;  // all streams in one block
    float* px_ = nullptr;
    float* py_ = nullptr;
    float* pz_ = nullptr;
    float* vx_ = nullptr;
    float* vy_ = nullptr;
    float* vz_ = nullptr;
    float* r_ = nullptr;
    float* g_ = nullptr;
    float* b_ = nullptr;
    float* a_ = nullptr;
    float* remaining_ = nullptr;
    float* lifetime_ = nullptr;
    float* size_ = nullptr;
    float* seed_ = nullptr;
    float* tx_ = nullptr;
    float* ty_ = nullptr;
    float* tz_ = nullptr;
};

}  // namespace engine
