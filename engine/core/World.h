// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running engine: loaded scenes, the behaviour lifecycle, deferred destruction, routines
// and the frame step. One World is current at a time (the app's, or a test's).
//
// A World owns everything that belongs to one run, so a new world starts clean and nothing
// needs resetting between runs:
//   - its scenes and their objects, the lists of behaviours, particle systems and cameras,
//     the routines and the pending destructions (members below);
//   - the state behind the static calls (WorldState.h): time (Time), input (Input), gravity
//     (Physics), the 2D physics (Physics2D), the particle block pool, the spark count and
//     budget (ParticleSystem), the mixer with its voices (AudioMixer), the immediate-mode
//     pass (Gui) and the screenshots asked for (ScreenCapture).
// The static calls reach the current world's state through one pointer; with no world they
// throw a std::logic_error that says to create one. State that later parts of the engine keep
// per run (the interface, the screens) goes into WorldState too.
//
// Process-wide, outliving worlds (see ProcessState.h): the log, the shared random generator,
// the screen size, the resources cache and registered templates, registered scene builders,
// the application info, the Java bridge and the object registry behind Ref<T>.
//
// Worlds nest: a world made while another is current becomes current until it ends, then
// the one before it is current again with its state as it left it.
//
// Frame order in Step(dt):
//   time advances -> sounds that ended stop playing -> input for the frame is applied
//   -> Start of new behaviours -> fixed steps (FixedUpdate, 2D physics, fixed-step routines)
//   -> the interface's pointer events (EventSystem) -> Update
//   -> routines resume -> LateUpdate -> the immediate-mode pass (OnGUI: layout, then repaint)
//   -> particles simulate -> due destructions take effect
//   -> the frame's plays, stops and sound settings go to the mixer.
// Objects are never freed while the frame iterates over them: Destroy only queues.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class Component;
class ParticleSystem;
class Camera;
class AudioMixer;
struct WorldState;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world. The engine calls need one (apps and tests create it first): with
    // none, Current() throws a std::logic_error naming the fix. CurrentOrNull() never throws.
    static World& Current();
    static World* CurrentOrNull();

    // Scenes. The first created (or loaded) scene is the active one.
    Scene& CreateScene(std::string name);
    Scene* ActiveScene() const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    void UnloadScene(Scene& scene);
    // Objects kept across scene loads live in this scene; it is never the active one and is
    // never unloaded by LoadScene or UnloadScene of other scenes.
    Scene& PersistentScene();
    bool HasPersistentScene() const { return persistent_ != nullptr; }
    const Scene* PersistentSceneOrNull() const { return persistent_.get(); }
    // Moves a root object into the persistent scene.
    void DontDestroyOnLoad(SceneObject& object);
    // Loads a scene registered with RegisterScene; the builder's behaviours all get Awake
    // before any gets Start. Returns nullptr (and logs) when no such scene is registered.
    Scene* LoadScene(const std::string& name);
    static void RegisterScene(std::string name, std::function<void(Scene&)> builder);
    // Loads a registered scene in place of the active one, which gets OnDestroy at once and is
    // freed at the end of the frame (never under a frame that is still walking its objects);
    // the new scene is the active one. An unknown name changes nothing and gives nullptr.
    Scene* LoadSceneInPlace(const std::string& name);

    // One frame of dt unscaled seconds.
    void Step(float dt);

    // The rest (Rest.h), as the last frame left the world: nothing moves, nothing waits for a
    // frame, no input is held or queued. Input queued since then wakes it.
    bool IsAtRest() const;
    // At rest: unscaled seconds until the next thing that is due (a routine's wait, a delayed
    // destruction, a behaviour's WakeAt), 0 when it is due already, infinity when nothing is.
    // Not at rest: 0. Game-time waits never come due while the time scale is 0.
    double SecondsUntilDue() const;
    // Lets unscaled seconds of a rest pass without a frame: the clocks move on (so what waits on
    // them comes due), nothing else runs, and the next frame's time is its own, not the rest's.
    void PassRest(double seconds);
    // Application pause/quit notifications to every behaviour.
    void NotifyPause(bool paused);
    void NotifyQuit();

    // Destroy an object or component at the end of this frame, or after delaySeconds of game time.
    void Destroy(Object* target, float delaySeconds = 0);

    // Behaviours attached between BeginBatch and EndBatch get Awake together at EndBatch.
    void BeginBatch();
    void EndBatch();

    RoutineScheduler& Routines() { return routines_; }
    // This world's mixer: the backend renders it (a sound card's callback, or once per frame).
    AudioMixer& Audio();
    // The state behind the static calls; engine-internal (the interface reads its own part).
    WorldState& State() const { return *state_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particleSystems_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    std::size_t BehaviourCount() const;
    std::size_t PendingDestroyCount() const { return pendingDestroy_.size(); }

    // Called by SceneObject and Component; not for general use.
    void OnComponentAttached(Component& component);
    void OnComponentDetached(Component& component);
    void OnObjectActivated(SceneObject& object);

private:
    struct PendingDestroy {
        ObjectId id;
        double atTime;
    };
    void AwakeBehaviour(Behaviour& behaviour);
    bool RunStarts();  // whether any started
    void RunFixedSteps();
    void RunGuiPass();
    void ProcessDestroys();
    void DestroyNow(Object& target);
    void CallOnDestroy(SceneObject& object);
    // hook: the Behaviour hook the pass calls, to skip the behaviours that leave it to its default
    // (0: calls every one).
    template <class Fn>
    void ForEachLiveBehaviour(std::uint8_t hook, Fn&& fn);
    void CompactBehaviours();
    static void MakeCurrent(World* world);

    // Made first and freed last: the scenes' objects give their particle blocks back to it.
    std::unique_ptr<WorldState> state_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> unloading_;  // replaced by LoadSceneInPlace, freed at frame end
    std::vector<Behaviour*> behaviours_;
    // Beside each of behaviours_: the hooks it leaves to their defaults, and whether it started
    // (kStartedBit), so that a frame's passes skip it without reading it.
    std::vector<std::uint8_t> behaviourSkips_;
    std::vector<Behaviour*> batch_;
    int batchDepth_ = 0;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Camera*> cameras_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> dueScratch_;
    RoutineScheduler routines_;
    double fixedAccumulator_ = 0;
    bool behavioursDirty_ = false;
    World* previous_ = nullptr;
};

// Engine calls in the usual spelling.
void Destroy(Object* target, float delaySeconds = 0);
inline void Destroy(Object& target, float delaySeconds = 0) { Destroy(&target, delaySeconds); }

}  // namespace engine
