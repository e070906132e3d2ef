#pragma once
// A particle system: sparks with position, velocity, colour, size and lifetime, simulated
// in world space. Data is kept as structure of arrays, sized once (maxParticles) when the
// system first emits, so simulating and drawing never allocate.
//
// Emission: `burstCount` particles are emitted in the system's first simulation step after
// creation (so settings made before the first frame apply to the burst), then `rateOverTime`
// per second while playing. Each particle leaves from the centre (plus a random offset within
// `shapeRadius`) in a random direction of the x-y plane, at startSpeed times a random factor
// in [speedSpreadMin, 1].
//
// Every step: velocity += gravity * gravityModifier * dt; velocity *= (1 - drag * dt) clamped
// at 0; position += velocity * dt; remaining lifetime -= dt; the dead are removed.
// Drawn colour and size follow the particle's colour with an alpha fade-in and fade-out over
// its life, and a size that goes from startSize to startSize * endSizeFactor.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color startColor;        // the particle's current colour
    float remainingLifetime = 0;
    float startLifetime = 0;
    float startSize = 0;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Per-particle arrays: position and velocity (3 each), colour (4), lifetimes (2), size.
    static constexpr int kStreamCount = 13;

    struct MainModule {
        Color startColor{1, 1, 1, 1};
        float startLifetime = 1;    // seconds
        float startSpeed = 5;       // world units per second
        float startSize = 0.2f;     // world units (diameter of the glow)
        float gravityModifier = 1;  // how strongly the physics gravity pulls
        float drag = 0;             // fraction of speed lost per second
        int maxParticles = 1000;
        bool playOnAwake = true;
    } main;
    int burstCount = 30;
    float rateOverTime = 0;
    float shapeRadius = 0;
    float speedSpreadMin = 1;
    float fadeInFraction = 0;     // of the lifetime
    float fadeOutFraction = 0.3f; // of the lifetime
    float endSizeFactor = 1;
    // Whether the spark budget may thin this system's burst when very many sparks are alive.
    bool useSparkBudget = true;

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
    };
    View GetView() const;
    // Alpha and size factors for a particle at this point of its life (0 = born, 1 = dead).
    float AlphaAt(float lifeFraction) const;
    float SizeAt(float lifeFraction) const;

    // The spark budget: when more than this many sparks are alive in all systems, new bursts
    // are thinned so the total stays near it. 0 means no limit. The budget, the count and the
    // pool of storage blocks belong to the current World; a new world starts with no limit.
    static void SetSparkBudget(int maxLiveSparks);
    static int SparkBudget();
    static int LiveSparkCount();
    // Particle updates done by all systems since the last call (for benchmarks).
    static std::int64_t TakeSimulatedParticleSteps();

private:
    friend class World;
    // Every per-particle array, in one order for copying and compacting.
    std::array<float**, kStreamCount> Streams();
    void EnsureCapacity();
    void EmitOne(std::uint32_t& rng);
    void RemoveDead();

    bool awake_ = false;
    // The frame in which it was created: it first simulates in the frame after, once the
    // behaviours created with it have started and set it up.
    std::uint64_t bornFrame_ = 0;
    bool playing_ = false;
    bool burstDone_ = false;
    float emitAccumulator_ = 0;
    int count_ = 0;
    int capacity_ = 0;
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
};

}  // namespace engine
