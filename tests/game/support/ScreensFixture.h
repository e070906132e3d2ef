// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole play scene in a test world: a known screen, version and settings folder, a Java
// bridge that may offer a vibrator and the screen-lock plugin, and clicks and taps delivered
// through the engine's input as a player's would be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/java/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/platform/ProcessState.h"
#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/text/Translation.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/AndroidScreenLock.h"
#include "game/GameController.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GameStates/ScenePaths.h"
#include "game/PlayScene.h"
#include "tests/support/TempFolder.h"
#include "toolkit/Android/AndroidVibrateManager.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/StateMachine/StateMachine.h"

namespace testing_support {

// The player class with its activity, the activity's vibrator and the screen-lock plugin: the
// calls the two bridges make, answered and recorded.
class FakeDeviceBridge : public engine::JavaBridge {
public:
    bool hasVibrator = true;
    bool hasPlugin = true;
    bool locked = false;
    std::vector<std::string> lockCalls;  // "lock" and "unlock", in order

    engine::JavaClass FindClass(std::string_view name) override {
        if (name == kPlayerClass) return engine::JavaClass(shared_from_this(), Make("player"));
        if (hasPlugin && name == game::AndroidScreenLock::PLUGIN_CLASS)
            return engine::JavaClass(shared_from_this(), Make("plugin"));
        throw engine::JavaException("no class " + std::string(name));
    }
    engine::JavaClass ClassOf(const engine::JavaRef& object) override {
        return engine::JavaClass(shared_from_this(), Make(NameOf(object)));
    }
    engine::JavaValue GetStaticField(const engine::JavaRef& owner, std::string_view field) override {
        if (NameOf(owner) == "player" && field == "currentActivity")
            return engine::JavaObject(shared_from_this(), Make("activity"));
        if (NameOf(owner) == "activity" && field == "VIBRATOR_SERVICE") return std::string("vibrator");
        throw engine::JavaException("no field " + std::string(field));
    }
    engine::JavaValue CallStatic(const engine::JavaRef& owner, std::string_view method,
                                 std::span<const engine::JavaValue>) override {
        if (NameOf(owner) == "plugin" && method == "getInstance")
            return engine::JavaObject(shared_from_this(), Make("screenlock"));
        throw engine::JavaException("no static method " + std::string(method));
    }
    engine::JavaValue Call(const engine::JavaRef& object, std::string_view method,
                           std::span<const engine::JavaValue>) override {
        const std::string& name = NameOf(object);
        if (name == "activity" && method == "getSystemService")
            return engine::JavaObject(shared_from_this(), Make("vibrator"));
        if (name == "vibrator" && method == "hasVibrator") return hasVibrator;
        if (name == "vibrator") return {};
        if (name == "screenlock") {
            if (method == "setActivity") return {};
            if (method == "isLocked") return locked;
            if (method == "lock" || method == "unlock") {
                locked = method == "lock";
                lockCalls.emplace_back(method);
                return {};
            }
        }
        throw engine::JavaException("no method " + std::string(method));
    }

private:
    struct Named : engine::JavaRef {
        explicit Named(std::string n) : name(std::move(n)) {}
        std::string name;
    };
    static std::shared_ptr<const engine::JavaRef> Make(std::string name) {
        return std::make_shared<Named>(std::move(name));
    }
    static const std::string& NameOf(const engine::JavaRef& ref) { return static_cast<const Named&>(ref).name; }
};

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64;  // adds up exactly
    static constexpr const char* kVersion = "2.0.0";

    void SetUp() override {
        engine::ResetProcessState();
        engine::Screen::SetSize(1280, 720);
        engine::Random::Seed(1234);
        engine::PreferenceStore::ResetForTests();
        engine::PreferenceStore::Open(folder.String());
        engine::Application::SetVersion(kVersion);
        engine::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        engine::Log::SetEcho(false);
        toolkit::AudioManager::ResetForTests();
        toolkit::AndroidVibrateManager::ResetForTests();
        game::AndroidScreenLock::ResetForTests();
        engine::JavaBridge::SetCurrent(nullptr);
        game::GameController::IsEditor = false;
        // A phone: fingers are the touches the screens see.
        engine::Input::SetTouchSupported(true);
        game::RegisterPlayScene();
    }
    void TearDown() override {
        world_.reset();
        engine::Input::SetTouchSupported(false);
        engine::JavaBridge::SetCurrent(nullptr);
        toolkit::AndroidVibrateManager::ResetForTests();
        game::AndroidScreenLock::ResetForTests();
        engine::PreferenceStore::ResetForTests();
        engine::Application::SetOpenURLHandler(nullptr);
    }

    // As on an Android device with the given features.
    void UseDevice(bool vibrator, bool plugin) {
        bridge->hasVibrator = vibrator;
        bridge->hasPlugin = plugin;
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::JavaBridge::SetCurrent(bridge);
    }
    // A start on which the What's New dialog stays closed.
    void SeenThisVersion() { engine::PreferenceStore::SetString("LastVersionRan", kVersion); }

    // A fresh world with the play scene, and its first frame; a second call starts the app again.
    void Start() {
        Load();
        Step(1);
    }
    // The scene made and awake, before its first frame.
    void Load() {
        world_.reset();
        world_ = std::make_unique<engine::World>();
        ASSERT_NE(world_->LoadScene(game::kPlaySceneName), nullptr);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world_->Step(kFrame);
    }
    engine::World& World() { return *world_; }

    engine::SceneObject& Object(const std::string& path) {
        engine::SceneObject* object = world_->ActiveScene()->Find(path);
        if (!object) throw std::runtime_error("no object at " + path);
        return *object;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* component = Object(path).GetComponent<T>();
        if (!component) throw std::runtime_error("no such component at " + path);
        return *component;
    }
    toolkit::StateMachine& Machine() { return Get<toolkit::StateMachine>(game::ScenePaths::kGamePlayScene); }
    std::string State() { return Machine().CurrentStateName(); }
    engine::CanvasGroup& Group(const std::string& path) { return Get<engine::CanvasGroup>(path); }

    // The centre of an element, in screen pixels.
    engine::Vector2 CentreOf(const engine::SceneObject& object) {
        const engine::Canvas* canvas = engine::Canvas::Of(object);
        return canvas->ScreenRectOf(*object.GetComponent<engine::RectTransform>()).center();
    }
    // The left button down and up again at the element's centre, one frame each.
    void Click(const engine::SceneObject& object) {
        const engine::Vector2 at = CentreOf(object);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
        Step(1);
    }
    void Click(const std::string& path) { Click(Object(path)); }
    // Drags the scroll view an element lies in with the mouse, as a finger would, until the
    // element is wholly in sight; false when it could not be brought there.
    bool ScrollIntoView(const std::string& path) {
        const engine::SceneObject& object = Object(path);
        const auto* scroll = object.GetComponentInParent<engine::ScrollRect>();
        if (!scroll || !scroll->viewport()) return true;
        const engine::Canvas* canvas = engine::Canvas::Of(object);
        for (int stroke = 0; stroke < 30; ++stroke) {
            const engine::Rect view = canvas->ScreenRectOf(*scroll->viewport());
            const engine::Rect r = canvas->ScreenRectOf(*object.GetComponent<engine::RectTransform>());
            if (r.yMin() >= view.yMin() - 0.5f && r.yMax() <= view.yMax() + 0.5f) return true;
            // Up brings what lies below into sight.
            const float step = (r.yMin() < view.yMin() ? 1.0f : -1.0f) * std::min(16.0f, view.height / 16);
            // Near the view's left edge, where the rows start with words and switches: a slider
            // there would take the drag for itself.
            engine::Vector2 at{view.xMin() + 6, view.center().y};
            engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
            Step(1);
            for (int i = 0; i < 6; ++i) {
                at.y += step;
                engine::Input::Enqueue(engine::InputEvent::MouseMove(at.x, at.y));
                Step(1);
            }
            engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
            Step(1);
        }
        return false;
    }
    // A finger that lands in one frame and lifts in the next.
    void Tap(engine::Vector2 at) {
        const int id = nextFinger++;
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Began, at.x, at.y));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Ended, at.x, at.y));
        Step(1);
    }

    // The grown-ups' gate's number button that its words ask for, read as a grown-up reads it:
    // the number in words in its instructions (in the language in use, where the sentence has
    // its number), then the button showing that digit.
    std::string GateButtonAsked() {
        engine::SceneObject& gate = Object(kGate);
        const std::string& words = gate.Find("Panel/Instructions")->GetComponent<engine::Text>()->text;
        const std::string sentence = engine::Tr(game::GrownUpGate::kInstructions);
        const std::size_t slot = sentence.find("{0}");
        int digit = 0;
        for (int i = 0; i < 9 && slot != std::string::npos; ++i)
            if (words == sentence.substr(0, slot) + engine::Tr(game::GrownUpGate::kNumberWords[i]) + sentence.substr(slot + 3))
                digit = i + 1;
        for (int i = 0; i < game::GrownUpGate::kNumbers; ++i) {
            const std::string path = std::string(kGate) + "/Panel/Number" + std::to_string(i);
            if (Object(path + "/Content/Label").GetComponent<engine::Text>()->text == "<b>" + std::to_string(digit) + "</b>")
                return path;
        }
        throw std::runtime_error("the gate asks for no number it shows: " + words);
    }
    bool GateOpen() { return world_->ActiveScene()->Find(kGate) != nullptr; }
    // A finger held on an element for a number of frames, then lifted.
    void Hold(const std::string& path, int frames) {
        const engine::Vector2 at = CentreOf(Object(path));
        const int id = nextFinger++;
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Began, at.x, at.y));
        Step(frames);
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Ended, at.x, at.y));
        Step(1);
    }
    // Passes the open gate as a grown-up does: the number asked for, held for three seconds.
    void PassGate() { Hold(GateButtonAsked(), static_cast<int>(game::GrownUpGate::kHoldSeconds * 64) + 4); }
    static constexpr const char* kGate = "GrownUpGate";

    TempFolder folder;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<FakeDeviceBridge> bridge = std::make_shared<FakeDeviceBridge>();
    std::vector<std::string> opened;
    int nextFinger = 1;
};

}  // namespace testing_support
