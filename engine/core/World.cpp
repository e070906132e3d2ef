// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/core/Time.h"
#include "engine/core/WorldState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace detail {
// Runs the frame loop and the life cycle of what lives in the scenes. Attached components are
// filed in lists by kind, Step walks those lists in a fixed order, and detaching a behaviour nulls
// its slot until CompactBehaviours packs the list at the end of the frame, so that indices stay
// valid during a walk. A behaviour needs Awake and Start before its updates, and Awake is held
// back while a batch is open. Destroy only queues; ProcessDestroys frees late in Step. MakeCurrent
// sets this pointer and g_current together, so worlds can nest.
WorldState* g_worldState = nullptr;

void ThrowNoWorld() {
    throw std::logic_error(
        "engine: no World exists; create an engine::World before calling the engine (tests: use "
        "testing_support::TestWorld)");
}
}  // namespace detail

namespace {
World* g_current = nullptr;

// A function-local static exists from the first call on, so RegisterScene also works during static
// initialisation. The table is shared by all worlds.
std::map<std::string, std::function<void(Scene&)>>& SceneBuilders() {
    static std::map<std::string, std::function<void(Scene&)>> builders;
    return builders;
}

// Nulls the slot instead of erasing it, so that a loop running over the list by index neither
// skips nor repeats an entry.
template <class T>
void RemovePointer(std::vector<T*>& list, T* item) {
    for (auto& p : list)
        if (p == item) p = nullptr;
}
template <class T>
void CompactNulls(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}
// Beside Behaviour's hook bits in World::behaviourSkips_.
constexpr std::uint8_t kStartedBit = 0x80;
}  // namespace

// previous_ takes the outer world before MakeCurrent replaces it; the destructor needs it to find
// the way back.
World::World() : state_(std::make_unique<WorldState>()), previous_(g_current) {
    MakeCurrent(this);
    behaviours_.reserve(1024);
    behaviourSkips_.reserve(1024);
    particleSystems_.reserve(1024);
    pendingDestroy_.reserve(1024);
    dueScratch_.reserve(1024);
}

World::~World() {
    World* const after = g_current == this ? previous_ : g_current;
    // Torn down as the current world, so that its objects unregister from it and its particle
    // systems give their blocks back to it.
    MakeCurrent(this);
    routines_.Clear();
    // The OnDestroy hooks of all scenes run before the first scene is freed, so a hook can still
    // reach objects elsewhere. Scenes in unloading_ had theirs in LoadSceneInPlace.
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) CallOnDestroy(*root);
    if (persistent_)
        for (auto& root : persistent_->roots_) CallOnDestroy(*root);
    scenes_.clear();
    unloading_.clear();
    persistent_.reset();
    // A world that ends before a newer one (a replacement made before the old one goes) leaves
    // the chain of outer worlds without breaking it.
    for (World* w = after; w; w = w->previous_)
        if (w->previous_ == this) {
            // With A, B and C created in that order, ending B makes C's previous_ point to A.
            w->previous_ = previous_;
            break;
        }
    MakeCurrent(after);
}

void World::MakeCurrent(World* world) {
    g_current = world;
    detail::g_worldState = world ? world->state_.get() : nullptr;
}

World& World::Current() {
    if (!g_current) detail::ThrowNoWorld();
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

AudioMixer& World::Audio() { return state_->audio; }

Scene* World::ActiveScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }

void World::RegisterScene(std::string name, std::function<void(Scene&)> builder) {
    SceneBuilders()[std::move(name)] = std::move(builder);
}

Scene* World::LoadScene(const std::string& name) {
    auto it = SceneBuilders().find(name);
    if (it == SceneBuilders().end()) {
        Log::Error("World: no scene named \"" + name + "\" is registered");
        return nullptr;
    }
    Scene& scene = CreateScene(name);
    // The builder runs inside a batch: Awake comes once the whole scene is built, so it can find
    // objects created later than its own.
    BeginBatch();
    it->second(scene);
    EndBatch();
    return &scene;
}

Scene* World::LoadSceneInPlace(const std::string& name) {
    if (!SceneBuilders().contains(name)) return LoadScene(name);
    if (!scenes_.empty()) {
        for (auto& root : scenes_.front()->roots_) CallOnDestroy(*root);
        // Kept until ProcessDestroys, since the call may come from a behaviour of this very scene,
        // which must survive until it returns.
        unloading_.push_back(std::move(scenes_.front()));
        scenes_.erase(scenes_.begin());
    }
    // With [old, B] before, the list is now [B]; loading gives [B, new], and the rotation gives
    // [new, B].
    Scene* scene = LoadScene(name);
    // LoadScene appends; the replacement takes the old one's place as the active scene.
    std::rotate(scenes_.begin(), scenes_.end() - 1, scenes_.end());
    return scene;
}

// Frees the scene at once, unlike LoadSceneInPlace: no reference into it may be used after the
// call.
void World::UnloadScene(Scene& scene) {
    for (auto& root : scene.roots_) CallOnDestroy(*root);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != scenes_.end()) scenes_.erase(it);
}

Scene& World::PersistentScene() {
    if (!persistent_) persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    return *persistent_;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    if (object.parent()) {
        Log::Warning("World: only root objects can be kept across scene loads (\"" + object.name + "\")");
        return;
    }
    Scene* from = object.scene();
    if (!from || from == persistent_.get()) return;
    auto owned = from->DetachRoot(&object);
    if (owned) PersistentScene().AdoptRoot(std::move(owned));
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    // Only the outermost EndBatch goes on; one without a BeginBatch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Awake may attach more behaviours; they join this batch.
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        Behaviour* b = batch_[i];
        // A removed behaviour left a null here; one on an inactive object waits for
        // OnObjectActivated.
        if (b && !b->IsDestroyRequested() && b->sceneObject().activeInHierarchy()) AwakeBehaviour(*b);
    }
    batch_.clear();
}

void World::AwakeBehaviour(Behaviour& b) {
    // An Instantiate inside Awake ends a batch of its own, which walks the shared batch_ from the
    // start again. The flag, set before the call, keeps behaviours from a second Awake.
    if (b.awoken_) return;
    b.awoken_ = true;
    b.Awake();
    if (b.enabled && !b.IsDestroyRequested()) b.OnEnable();
}

void World::OnComponentAttached(Component& component) {
    if (auto* camera = dynamic_cast<Camera*>(&component)) cameras_.push_back(camera);
    if (auto* canvas = dynamic_cast<Canvas*>(&component)) EventSystem::Register(*this, *canvas);
    if (auto* particles = dynamic_cast<ParticleSystem*>(&component)) {
        // Step simulates only systems born in an earlier frame, so one made during a frame begins
        // to move in the next.
        particles->bornFrame_ = Time::frameCount();
        particleSystems_.push_back(particles);
    }
    detail::OnPhysics2DAttached(*state_, component);
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    b->registered_ = true;
    behaviours_.push_back(b);
    // Slot i here and slot i of behaviours_ belong together: both lists grow here and shrink in
    // CompactBehaviours, never one alone.
    behaviourSkips_.push_back(b->started_ ? kStartedBit : 0);
    if (batchDepth_ > 0) batch_.push_back(b);
    else if (b->sceneObject().activeInHierarchy()) AwakeBehaviour(*b);
}

void World::OnComponentDetached(Component& component) {
    behavioursDirty_ = true;
    if (auto* camera = dynamic_cast<Camera*>(&component)) RemovePointer(cameras_, camera);
    if (auto* canvas = dynamic_cast<Canvas*>(&component)) EventSystem::Unregister(*this, *canvas);
    if (auto* particles = dynamic_cast<ParticleSystem*>(&component)) RemovePointer(particleSystems_, particles);
    detail::OnPhysics2DDetached(*state_, component);
    if (auto* b = dynamic_cast<Behaviour*>(&component); b && b->registered_) {
        b->registered_ = false;
        RemovePointer(behaviours_, b);
        RemovePointer(batch_, b);
        // Its routines must not resume once the behaviour is freed.
        routines_.StopAll(*b);
        behavioursDirty_ = true;
    }
}

void World::OnObjectActivated(SceneObject& object) {
    // Behaviours of an object that starts inactive get Awake when it first becomes active.
    for (auto& c : object.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->registered_ && !b->awoken_ && batchDepth_ == 0)
            AwakeBehaviour(*b);
    for (auto& child : object.children_)
        if (child->activeSelf()) OnObjectActivated(*child);
}

std::size_t World::BehaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// Passes over behaviours that do nothing in a hook: the hook's bit is cleared in defaultsRan_
// before the call, and if it is set afterwards the default ran, so the slot's skip bit spares
// later calls. For a hook bit of 0x02 the mask is 0xFD, which leaves the other bits alone. With
// hook 0 no slot is skipped or marked.
template <class Fn>
void World::ForEachLiveBehaviour(std::uint8_t hook, Fn&& fn) {
    // Behaviours added during the walk wait for their Start; removed ones are nulled, not erased.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (behaviourSkips_[i] & hook) continue;
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
        b->defaultsRan_ &= static_cast<std::uint8_t>(~hook);
        fn(*b);
        // Still there (a freed one is nulled) and it ran the default: it needs this pass no more.
        if (behaviours_[i] == b && (b->defaultsRan_ & hook)) behaviourSkips_[i] |= hook;
    }
}

bool World::RunStarts() {
    bool any = false;
    // The size is read anew each time, so behaviours attached by a Start can start in the same
    // pass.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviourSkips_[i] & kStartedBit) continue;
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        behaviourSkips_[i] |= kStartedBit;
        any = true;
        b->Start();
    }
    return any;
}

void World::RunFixedSteps() {
    // A deltaTime of 0.05 s gives two steps of 0.02 s and carries 0.01 s over to the next frame.
    fixedAccumulator_ += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    int steps = 0;
    // Bounded, so a long frame cannot make the next one longer still.
    while (fixedAccumulator_ >= step && steps < 8) {
        fixedAccumulator_ -= step;
        ++steps;
        Time::BeginFixedStep();
        // Cleared per step and not per frame: in a frame without a fixed step, the request from
        // the last step still holds for IsAtRest.
        state_->rest.keepAwakeFixed = false;
        state_->rest.inFixedStep = true;
        ForEachLiveBehaviour(Behaviour::kFixedUpdateHook, [](Behaviour& b) { b.FixedUpdate(); });
        Physics2D::Simulate(*this, static_cast<float>(step));
        routines_.ResumeFixed();
        state_->rest.inFixedStep = false;
    }
    // What remains after eight steps is dropped: of 0.25 s, 0.16 s is simulated and 0.09 s is lost
    // to the fixed clock.
    if (steps == 8) fixedAccumulator_ = 0;
}

void World::Step(float dt) {
    World* const previous = g_current;
    MakeCurrent(this);
    Time::BeginFrame(dt);
    state_->rest.keepAwake = false;
    state_->rest.wakeAt = std::numeric_limits<double>::infinity();
    state_->audio.ReceiveEvents();
    Input::BeginFrame(Time::deltaTime());
    // Comes before the passes, as ForEachLiveBehaviour leaves out whatever has not started.
    RunStarts();
    RunFixedSteps();
    EventSystem::Process(*this);
    ForEachLiveBehaviour(Behaviour::kUpdateHook, [](Behaviour& b) { b.Update(); });
    routines_.ResumeFrame();
    ForEachLiveBehaviour(Behaviour::kLateUpdateHook, [](Behaviour& b) { b.LateUpdate(); });
    RunGuiPass();
    const float simDt = Time::deltaTime();
    const Vector3 gravity = Physics::gravity();
    const std::uint64_t frame = Time::frameCount();
    const std::size_t systems = particleSystems_.size();
    for (std::size_t i = 0; i < systems; ++i) {
        // Two systems ahead the object, one ahead what its step reads.
        if (i + 2 < systems && particleSystems_[i + 2]) {
            // Only a hint to the processor, one per 64 bytes of the object; it changes no result.
            const char* next = reinterpret_cast<const char*>(particleSystems_[i + 2]);
            for (std::size_t at = 0; at < sizeof(ParticleSystem); at += 64) __builtin_prefetch(next + at);
        }
        if (i + 1 < systems && particleSystems_[i + 1]) particleSystems_[i + 1]->PrefetchStep();
        ParticleSystem* ps = particleSystems_[i];
        if (ps && ps->bornFrame_ < frame && !ps->IsDestroyRequested() &&
            ps->sceneObject().activeInHierarchy())
            ps->Simulate(simDt, gravity);
    }
    ParticleSystem::HoldSparkBudget(particleSystems_);
    // After all passes, so that objects marked in this frame stay in memory until here; before
    // SendCommands, so that audio commands given in OnDestroy leave in the same frame.
    ProcessDestroys();
    state_->audio.SendCommands();
    CompactBehaviours();
    MakeCurrent(previous);
}

// Tells whether the next frame can wait. Behaviours that have started do not count by themselves;
// the rest flags speak for them. Timed work, such as a delayed destruction, does not count either:
// SecondsUntilDue reports when it falls due.
bool World::IsAtRest() const {
    const WorldState& s = *state_;
    if (s.rest.keepAwake || s.rest.keepAwakeFixed) return false;
    const InputState& input = s.input;
    if (!input.queue.empty() || input.touchCount > 0) return false;
    auto held = [](const InputState::ButtonState& b) { return b.held || b.pendingRelease; };
    if (std::any_of(input.mouse.begin(), input.mouse.end(), held)) return false;
    if (std::any_of(input.keys.begin(), input.keys.end(), held)) return false;
    if (s.particles.live > 0) return false;
    for (const ParticleSystem* ps : particleSystems_)
        if (ps && !ps->IsDestroyRequested() && ps->sceneObject().activeInHierarchy()) return false;
    for (const Behaviour* b : behaviours_)
        if (b && !b->started_ && b->awoken_ && b->isActiveAndEnabled()) return false;  // starts next frame
    for (const PendingDestroy& d : pendingDestroy_)
        if (d.atTime < 0) return false;
    if (detail::Physics2DIsMoving(s)) return false;
    if (s.audio.HasUnsentCommands()) return false;
    return !routines_.NextDue().nextFrame;
}

double World::SecondsUntilDue() const {
    if (!IsAtRest()) return 0;
    const RoutineScheduler::Due due = routines_.NextDue();
    double gameTime = std::min(due.gameTime, state_->rest.wakeAt);
    for (const PendingDestroy& d : pendingDestroy_) gameTime = std::min(gameTime, d.atTime);
    const TimeState& t = state_->time;
    double seconds = std::numeric_limits<double>::infinity();
    // From game time 10 to 12 at scale 0.5 takes (12 - 10) / 0.5 = 4 real seconds. At scale 0 game
    // time never arrives, and only a real-time routine limits the wait; with none, the result is
    // infinity.
    if (gameTime < std::numeric_limits<double>::infinity() && t.scale > 0) seconds = (gameTime - t.time) / t.scale;
    if (due.realTime < std::numeric_limits<double>::infinity()) seconds = std::min(seconds, due.realTime - t.unscaledTime);
    return std::max(0.0, seconds);
}

void World::PassRest(double seconds) {
    // The negated comparison also rejects NaN, and an endless wait from SecondsUntilDue is
    // refused. What passes moves both clocks without a frame: the 0.25 s limit does not apply and
    // no fixed steps are owed for it.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    TimeState& t = state_->time;
    t.unscaledTime += seconds;
    t.time += seconds * t.scale;
}

void World::RunGuiPass() {
    // A behaviour made during this frame starts now, so that what it draws shows in the frame
    // it was made (a flicker asked for from a click), not one late. It has yet to see an
    // Update, where it may ask to stay awake: no rest before that.
    if (RunStarts()) state_->rest.keepAwake = true;
    GuiState& gui = state_->gui;
    gui.draws.clear();
    gui.inPass = true;
    for (GuiEventType event : {GuiEventType::Layout, GuiEventType::Repaint}) {
        gui.event = event;
        gui.color = Color::white();
        gui.depth = 0;
        ForEachLiveBehaviour(Behaviour::kOnGuiHook, [](Behaviour& b) { b.OnGUI(); });
    }
    gui.inPass = false;
    gui.event = GuiEventType::Layout;
}

// Hook 0 matches no skip bit, so the call is repeated for each live behaviour every time.
void World::NotifyPause(bool paused) {
    ForEachLiveBehaviour(0, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void World::NotifyQuit() {
    ForEachLiveBehaviour(0, [](Behaviour& b) { b.OnApplicationQuit(); });
}

void World::Destroy(Object* target, float delaySeconds) {
    if (!target || target->destroyRequested_) return;
    if (delaySeconds <= 0) {
        // Marked at once: Find and GetComponent stop returning it, though its memory stays until
        // ProcessDestroys. A delayed target stays unmarked and may still be destroyed sooner.
        target->destroyRequested_ = true;
        // The id is queued, not the pointer, as the target may be freed by other means first. A
        // time of -1 means due now.
        pendingDestroy_.push_back({target->Id(), -1});
    } else {
        pendingDestroy_.push_back({target->Id(), Time::time() + delaySeconds});
    }
}

void World::ProcessDestroys() {
    // Freed first, so that queued ids of these objects are dead below and their OnDestroy, already
    // run, is not repeated.
    unloading_.clear();
    const double now = Time::time();
    // Destroying may queue more destruction (OnDestroy hooks); keep going until none is due.
    for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
        // Due entries are copied out, because OnDestroy may append to pendingDestroy_ meanwhile.
        // From [due, later, due], two go to dueScratch_ and [later] stays.
        dueScratch_.clear();
        std::size_t kept = 0;
        for (const auto& p : pendingDestroy_) {
            if (!Object::IsLive(p.id)) continue;
            if (p.atTime < 0 || p.atTime <= now) dueScratch_.push_back(p);
            else pendingDestroy_[kept++] = p;
        }
        pendingDestroy_.resize(kept);
        if (dueScratch_.empty()) break;
        // Looked up again, since destroying a parent earlier in the list also frees its children.
        for (const auto& p : dueScratch_)
            if (Object* target = Object::Resolve(p.id)) DestroyNow(*target);
    }
}

// Runs the hooks bottom up, while the subtree is still whole. A behaviour that never had Awake
// gets no OnDestroy.
void World::CallOnDestroy(SceneObject& object) {
    for (auto& child : object.children_) CallOnDestroy(*child);
    for (auto& c : object.components_) {
        c->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->OnDestroy();
    }
    object.destroyRequested_ = true;
}

void World::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        CallOnDestroy(*object);
        std::unique_ptr<SceneObject> owned;
        if (object->parent_) owned = object->parent_->DetachChild(object);
        else if (object->scene_) owned = object->scene_->DetachRoot(object);
        // Freed here: its components unregister themselves on the way.
        return;
    }
    if (auto* component = dynamic_cast<Component*>(&target)) {
        component->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(component); b && b->awoken_) b->OnDestroy();
        component->sceneObject().RemoveComponent(component);
    }
}

// Packs both behaviour lists with the same indices and keeps their order, which is the order of
// the calls. It must not run during a walk, as slots move.
void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (!behaviours_[i]) continue;
        behaviours_[kept] = behaviours_[i];
        behaviourSkips_[kept++] = behaviourSkips_[i];
    }
    behaviours_.resize(kept);
    behaviourSkips_.resize(kept);
    CompactNulls(particleSystems_);
    CompactNulls(cameras_);
}

void Destroy(Object* target, float delaySeconds) { World::Current().Destroy(target, delaySeconds); }

namespace {
// The instance's root in the active scene, under parent when there is one, built in one batch.
SceneObject* Build(const ObjectTemplate* objectTemplate, SceneObject* parent, Vector3 position, Quaternion rotation) {
    if (!objectTemplate) {
        Log::Error("Instantiate: the template is missing");
        return nullptr;
    }
    World& world = World::Current();
    Scene* scene = parent ? nullptr : world.ActiveScene();
    if (!parent && !scene) {
        Log::Error("Instantiate: no scene is loaded for \"" + objectTemplate->name() + "\"");
        return nullptr;
    }
    const std::string& path = objectTemplate->name();
    // "fx/Spark" becomes "Spark(Clone)"; without a slash, npos + 1 wraps to 0 and the whole name
    // is kept.
    std::string name = path.substr(path.rfind('/') + 1) + "(Clone)";
    SceneObject& root = parent ? parent->CreateChild(std::move(name)) : scene->CreateObject(std::move(name));
    // Set before the batch ends, so that Awake sees the final place. Both are local values,
    // relative to the parent if there is one.
    root.transform().localPosition = position;
    root.transform().localRotation = rotation;
    world.BeginBatch();
    objectTemplate->Build(root);
    world.EndBatch();
    return &root;
}
}  // namespace

SceneObject* Instantiate(const ObjectTemplate* objectTemplate, Vector3 position, Quaternion rotation) {
    return Build(objectTemplate, nullptr, position, rotation);
}

// A null parent puts the instance in the active scene.
SceneObject* Instantiate(const ObjectTemplate* objectTemplate, SceneObject* parent) {
    return Build(objectTemplate, parent, {}, {});
}

}  // namespace engine
