// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one run, owned by its World (see World.h): what Time, Input, Physics, the 2D
// physics, the particle systems, the sound, the interface and the immediate-mode pass keep
// between calls. Their static calls reach the current world's state
// through one pointer, set whenever a world becomes current. Engine-internal: the game and
// the toolkit use the static calls, never this.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Gui.h"
#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "engine/ui/UiState.h"

namespace engine {

class Component;

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDelta = 0;
    float scale = 1;
    std::uint64_t frames = 0;
    std::uint64_t fixedSteps = 0;
};

struct InputState {
    struct TouchSlot {
        Touch touch;
        bool pendingEnd = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };
    struct ButtonState {
        bool held = false, down = false, up = false, pendingRelease = false;
    };

    InputState() { queue.reserve(256); }

    std::array<TouchSlot, Input::kMaxTouches> touches{};
    int touchCount = 0;
    int liftCount = 0;  // touches lifted this frame, numbered as they lift
    std::array<ButtonState, Input::kMouseButtons> mouse{};
    Vector3 mousePosition;
    bool mouseUsed = false;  // it has moved or clicked
    Vector2 mouseScrollDelta;  // this frame's wheel turn
    std::array<ButtonState, static_cast<std::size_t>(KeyCode::Count)> keys{};
    // This frame's key presses in the order they came, keys without a code of their own as Other.
    std::array<KeyCode, Input::kMaxKeyPresses> keyPresses{};
    int keyPressCount = 0;
    Vector3 acceleration;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    std::vector<InputEvent> queue;  // events that arrived since the last frame
    float frameSeconds = 0;
};

struct ParticleState {
    int live = 0;    // sparks alive in all systems
    int burstsInLife = 0;  // bursts under the budget within their sparks' lifetime, thinned or not
    int flashes = 0;       // bursts' flashes shining
    int budget = 0;  // 0: no limit
    std::int64_t steps = 0;
    // Storage blocks of destroyed systems, reused so a warm show allocates no particle memory.
    std::vector<std::vector<float>> freeBlocks;
    // The particles' own generator: emission shapes must not disturb the game's random sequence.
    std::uint32_t rng = 0x9E3779B9u;
};

inline constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
inline constexpr Vector2 kDefaultGravity2D{0, -9.81f};

// The 2D physics (Physics2D.cpp): Box2D's worlds and the bodies and colliders in them, made
// when the first one is attached.
struct Physics2DState;
struct Physics2DStateDeleter {
    void operator()(Physics2DState* state) const;
};

struct GuiState {
    GuiState() { draws.reserve(16); }
    bool inPass = false;
    GuiEventType event = GuiEventType::Layout;
    Color color = Color::white();
    int depth = 0;
    std::vector<GuiDraw> draws;  // the last repaint's
};

// What the behaviours asked of the rest (Rest.h): the frame's asks are cleared as each frame
// starts, a fixed step's as each fixed step starts (a frame may have no fixed step).
struct RestState {
    bool keepAwake = false;
    bool keepAwakeFixed = false;
    bool inFixedStep = false;
    double wakeAt = std::numeric_limits<double>::infinity();  // game time
};

struct WorldState {
    TimeState time;
    InputState input;
    Vector3 gravity = kDefaultGravity;
    Vector2 gravity2D = kDefaultGravity2D;
    std::unique_ptr<Physics2DState, Physics2DStateDeleter> physics2D;
    ParticleState particles;
    // Its world side runs on the world's thread; the rendering side may run on the sound card's.
    AudioMixer audio;
    // The interface: canvases, and what each pointer hovers and presses.
    UiState ui;
    // The immediate-mode pass (Gui.h).
    GuiState gui;
    // Screenshots asked for in this frame, taken by the backend once the frame is drawn.
    std::vector<std::string> screenshotRequests;
    RestState rest;
};

namespace detail {
extern WorldState* g_worldState;
[[noreturn]] void ThrowNoWorld();
// The 2D physics hears of its components through these (World::OnComponentAttached and ...Detached).
void OnPhysics2DAttached(WorldState& state, Component& component);
void OnPhysics2DDetached(WorldState& state, Component& component);
// Whether a 2D body may still move: one not yet simulated, or one Box2D keeps awake.
bool Physics2DIsMoving(const WorldState& state);
}  // namespace detail

// The current world's state; throws the error that names the fix when no world exists.
inline WorldState& CurrentState() {
    if (!detail::g_worldState) [[unlikely]]
        detail::ThrowNoWorld();
    return *detail::g_worldState;
}
// For destructors and other calls that must work without a world.
inline WorldState* CurrentStateOrNull() { return detail::g_worldState; }

}  // namespace engine
