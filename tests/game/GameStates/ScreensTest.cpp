// SPDX-License-Identifier: GPL-3.0-or-later
// The app's screen flow on the whole play scene: the start, the menu and its dialog rule, the
// state buttons, the play screen's corner exit, directions, show and pinning, the settings
// screen, the credits and the splash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/assets/Resources.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/Toggle.h"
#include "game/FireworkController.h"
#include "game/FireworksShowController.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GameStates/PlayState.h"
#include "game/GameStates/SettingsState.h"
#include "game/GameStates/StateButtonController.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/WebAddresses.h"
#include "tests/game/support/ScreensFixture.h"
#include "toolkit/Audio/AudioManager.h"

namespace {

namespace Paths = game::ScenePaths;
using engine::CanvasGroup;
using engine::Vector2;
using game::SettingsManager;

// Counts objects depth first, the given one included. An object adds at most one, even if it
// carries several components of the type, and a leaf ends the recursion.
template <class Controller>
int Count(const engine::SceneObject& object) {
    int count = object.GetComponent<Controller>() ? 1 : 0;
    for (const auto& child : object.children()) count += Count<Controller>(*child);
    return count;
}

// The corner areas' centres and the middle of a 1280 x 720 screen, in pixels.
const std::string kInfoDialog = "DialogTemplate(Clone)";
// The names opened dialogs go by in the scene. The tests append the path of a text, button or
// scrollbar to them.
const std::string kConfirmDialog = "DialogConfirmTemplate(Clone)";

// A corner area is a quarter of the screen each way, here 320 x 180, so its centre is 160 in from
// the side and 90 from the top or bottom. With y running upwards, the top centres lie at 720 - 90
// = 630. The middle point is outside all four areas.
const Vector2 kTopLeft{160, 630}, kTopRight{1120, 630}, kBottomRight{1120, 90}, kBottomLeft{160, 90},
    kMiddle{640, 400};

// Works the app as a user would, with queued input and stepped frames, then reads the outcome from
// the state's name, the panels' canvas groups, the toggles and the preference store. Stored
// settings and the device are prepared before Start(), since the panels take them up as the scene
// starts. Calling Start() again gives a fresh scene but keeps the store, so looped cases clear
// what they must not inherit.
class ScreensTest : public testing_support::ScreensFixture {
protected:
    // Searches all of the world's scenes and not just the active one, so a dialog is found
    // wherever it was put.
    template <class Controller>
    int Instances() {
        int count = 0;
        for (const auto& scene : World().Scenes())
            for (const auto& root : scene->roots()) count += Count<Controller>(*root);
        return count;
    }
    int Dialogs() { return Instances<game::DialogController>(); }
    // Wants exact values in all three fields. A group part way through a fade is neither Shown nor
    // Hidden, so the two are not opposites.
    bool Shown(const char* path) {
        const CanvasGroup& g = Group(path);
        return g.alpha == 1 && g.interactable && g.blocksRaycasts;
    }
    bool Hidden(const char* path) {
        const CanvasGroup& g = Group(path);
        return g.alpha == 0 && !g.interactable && !g.blocksRaycasts;
    }
    game::FireworksShowController& Show() { return Get<game::FireworksShowController>(Paths::kPlayPanel); }
    engine::Toggle& Toggle(const char* path) { return Get<engine::Toggle>(path); }
    // Escape pressed in one frame and let go in the next.
    void Escape() {
        engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::Escape, true));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::Escape, false));
        Step(1);
    }
    // The left button down and up again at a point, one frame each.
    void ClickAt(Vector2 at) {
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
        Step(1);
    }
    // Needs the menu to be current with no dialog over it; unlike Start(), it does not load
    // anything. A failed ASSERT returns from here but does not stop the test that called it.
    void Play() {
        Click(Paths::kPlayButton);
        ASSERT_EQ(State(), "PlayState");
    }
    // Reads the file on disk, not the values the store holds in memory, which is how the tests
    // tell a setting that was merely set from one that was flushed. A file that does not exist
    // gives an empty string.
    std::string SettingsFile() {
        std::ifstream in(engine::PreferenceStore::FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// --- Start and menu ---------------------------------------------------------------------------------

TEST_F(ScreensTest, AfterTheStartTheMenuIsCurrentWithOnlyItsPanelShownAndTheShowOff) {
    // Without this the first start would open What's New over the menu, and the dialog count below
    // would be 1.
    SeenThisVersion();
    Start();
    EXPECT_EQ(State(), "MenuState");
    EXPECT_TRUE(Shown(Paths::kMenuPanel));
    for (const char* panel : {Paths::kPlayPanel, Paths::kSettingsPanel, Paths::kCreditsPanel})
        EXPECT_TRUE(Hidden(panel)) << panel;
    EXPECT_FALSE(Show().IsEnabled);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(ScreensTest, AnAndroidStartWhoseJavaSideCannotBeReachedStillReachesTheMenu) {
    // Android, but the bridge finds no Java class at all: the vibration bridge's lookups fail.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    SeenThisVersion();
    // An exception from the bridge has to be caught on the way and turned into the warning looked
    // for below, with the vibration toggle disabled as on a device without a vibrator.
    ASSERT_NO_THROW(Start());
    EXPECT_EQ(State(), "MenuState");
    EXPECT_FALSE(Toggle(Paths::kVibrateToggle).interactable);
    // Goes through the whole log, as other lines may follow the warning. The match ends at the
    // colon, so the reason given after it is left open.
    bool warned = false;
    for (const auto& entry : engine::Log::Entries())
        warned = warned || (entry.level == engine::LogLevel::Warning &&
                            entry.message.starts_with("GameStateManager: the vibration bridge could not start: "));
    EXPECT_TRUE(warned);
}

TEST_F(ScreensTest, WhatsNewOpensByItselfExactlyWhenTheStoredVersionDiffers) {
    // The rule is difference, not age: an empty string and two other version numbers open the
    // dialog just as a fresh install does, and the exact current version alone keeps it shut.
    const struct {
        const char* stored;  // nullptr: a fresh install
        int dialogs;
    } cases[] = {{nullptr, 1}, {"", 1}, {"1.0.0", 1}, {"3.0.0", 1}, {kVersion, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh install");
        // The previous case's start stored the current version, so each case has to begin with an
        // empty store.
        engine::PreferenceStore::DeleteAll();
        if (c.stored) engine::PreferenceStore::SetString("LastVersionRan", c.stored);
        Start();
        EXPECT_EQ(Dialogs(), c.dialogs);
        // The version is recorded during the start, while the dialog is still open, so closing the
        // dialog is not what marks it as seen.
        EXPECT_EQ(SettingsManager::LastVersionRan(), kVersion);
    }
}

TEST_F(ScreensTest, TheDialogOpensOncePerVersionNotAgainOnComingBackOrOnTheNextStart) {
    Start();
    ASSERT_EQ(Dialogs(), 1);
    // The dialog is left open across both switches. One dialog at the end means that it was
    // neither closed by them nor joined by a second on coming back to the menu.
    Machine().SwitchState("SettingsState");
    Machine().SwitchState("MenuState");
    Step(1);
    EXPECT_EQ(Dialogs(), 1);
    // A new scene with the same store: the first start has recorded the version, so nothing opens
    // now.
    Start();
    EXPECT_EQ(Dialogs(), 0);
}

TEST_F(ScreensTest, TheMenuButtonsOpenWhatsNewAndThePrivacyPage) {
    SeenThisVersion();
    Start();
    Click(Paths::kWhatsNewButton);
    ASSERT_EQ(Dialogs(), 1);
    EXPECT_EQ(Get<engine::Text>(kInfoDialog + "/Panel/Scroll View/DialogText").text,
              *engine::Resources::LoadText(Paths::kWhatsNewTextPath));
    // The dialog keeps the menu from taking clicks until it is closed.
    Click(Paths::kPrivacyPolicyButton);
    // Neither the address nor the gate may be reached through the open dialog. The same click is
    // made again below once the dialog is closed, which shows that the button itself works.
    EXPECT_TRUE(opened.empty());
    Click(kInfoDialog + "/Panel/CloseButton");
    EXPECT_EQ(Dialogs(), 0);
    Click(Paths::kPrivacyPolicyButton);
    EXPECT_TRUE(opened.empty()) << "first the grown-ups' gate";
    PassGate();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], game::WebAddresses::kPrivacyPolicy);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    EXPECT_TRUE(opened[0].ends_with("/p/privacy-policy-for-childrens-games.html"));
    EXPECT_EQ(State(), "MenuState");
}

// The peak of what the world's mixer plays over the next tenth of a second, in dBFS.
double NextPeakDecibels(engine::World& world) {
    // Render() is told the number of frames, while the buffer needs room for a sample per channel
    // in each frame.
    constexpr int frames = engine::AudioMixer::kOutputRate / 10;
    std::vector<float> out(static_cast<std::size_t>(frames) * engine::AudioMixer::kChannels);
    world.Audio().Render(out.data(), frames);
    world.Audio().ReceiveEvents();
    float peak = 0;
    for (const float v : out) peak = std::max(peak, std::abs(v));
    // The logarithm of 0 is minus infinity, so silence is given as -200. A peak of 0.1 gives 20 *
    // log10(0.1) = -20.
    return peak > 0 ? 20 * std::log10(peak) : -200;
}

TEST_F(ScreensTest, TheButtonsTapSoftlyWhenClickedAndNotWhileTheSoundIsOff) {
    SeenThisVersion();
    Start();
    EXPECT_LT(NextPeakDecibels(World()), -90);  // the menu is quiet
    Click(Paths::kSettingsButton);  // the mouse: a finger would launch a firework too
    ASSERT_EQ(State(), "SettingsState");
    // The tap plays from a child of the button that was clicked. That button belongs to the menu
    // panel, hidden by now, and the sound must go on regardless.
    const engine::SceneObject* tap = Object(Paths::kSettingsButton).Find("Button Tap");
    ASSERT_NE(tap, nullptr);
    const auto* source = tap->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, toolkit::AudioManager::SoundVolume);
    // Heard, and gentle: far under a bang's peak (about -7 dBFS at the game's level).
    const double peak = NextPeakDecibels(World());
    // As amplitudes, -35 is about 0.018 and -15 about 0.18 of full scale.
    EXPECT_GT(peak, -35);
    EXPECT_LT(peak, -15);
    NextPeakDecibels(World());  // its end
    Step(10);
    // The sound switch silences the buttons too.
    Click(Paths::kSoundToggle);
    ASSERT_TRUE(toolkit::AudioManager::IsSoundMuted());
    Step(10);
    // The switch has to silence its own click as well, since the sound is already off by the time
    // this is measured.
    EXPECT_LT(NextPeakDecibels(World()), -90);
    Click(Paths::kSettingsBackButton);
    ASSERT_EQ(State(), "MenuState");
    // This is the back button's first click in this scene, so a child found here could only have
    // been made while muted. No sound object is created at all, rather than one played at zero
    // volume.
    EXPECT_EQ(Object(Paths::kSettingsBackButton).Find("Button Tap"), nullptr);
    EXPECT_LT(NextPeakDecibels(World()), -90);
}

TEST_F(ScreensTest, StateButtonsLeadToEachScreenAndTheBackButtonsToTheMenu) {
    SeenThisVersion();
    Start();
    // The rows are one walk through a single scene. Each button must be on the screen the row
    // before it led to, so the rows cannot be reordered freely.
    const struct {
        const char* button;
        const char* state;
        const char* panel;
    } cases[] = {
        {Paths::kSettingsButton, "SettingsState", Paths::kSettingsPanel},
        {Paths::kSettingsBackButton, "MenuState", Paths::kMenuPanel},
        {Paths::kCreditsButton, "CreditsState", Paths::kCreditsPanel},
        {Paths::kCreditsBackButton, "MenuState", Paths::kMenuPanel},
        {Paths::kPlayButton, "PlayState", Paths::kPlayPanel},
    };
    for (const auto& c : cases) {
        Click(c.button);
        EXPECT_EQ(State(), c.state) << c.button;
        EXPECT_TRUE(Shown(c.panel)) << c.button;
        // Compared as strings, because == on two char pointers would compare addresses and not
        // text.
        if (std::string(c.panel) != Paths::kMenuPanel) {
            EXPECT_TRUE(Hidden(Paths::kMenuPanel)) << c.button;
        }
    }
}

TEST_F(ScreensTest, AStateButtonNamingNoStateLogsTheMachinesLineAndChangesNothing) {
    SeenThisVersion();
    Start();
    // Set after the start and still honoured, as the controller looks at its destination when it
    // is clicked.
    Get<game::StateButtonController>(Paths::kPlayButton).DestinationStateName = "NoSuchState";
    Click(Paths::kPlayButton);
    EXPECT_EQ(State(), "MenuState");
    EXPECT_TRUE(Shown(Paths::kMenuPanel));
    // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(engine::Log::Entries().empty());
    EXPECT_EQ(engine::Log::Entries().back().message, "StateMachine on GamePlayScene could not switch to NoSuchState.");
}

// --- Play: the corner exit --------------------------------------------------------------------------

TEST_F(ScreensTest, FourCornersClockwiseFromAnyCornerLeaveAndOtherRunsStay) {
    // The next corner clockwise extends a run, a corner out of turn starts a new run with itself,
    // and a tap outside the corners clears it. Top left then bottom right is out of turn, so
    // bottom right counts as one, and bottom left, top left and top right make four. Going
    // counter-clockwise, each tap is out of turn and the run stays at one. After the middle tap,
    // bottom right and bottom left make just two.
    const struct {
        const char* label;
        std::vector<Vector2> taps;
        bool exits;
    } cases[] = {
        {"clockwise from top left", {kTopLeft, kTopRight, kBottomRight, kBottomLeft}, true},
        {"clockwise from bottom right", {kBottomRight, kBottomLeft, kTopLeft, kTopRight}, true},
        {"counter-clockwise", {kTopLeft, kBottomLeft, kBottomRight, kTopRight, kTopLeft}, false},
        {"broken by a tap in the middle", {kTopLeft, kTopRight, kMiddle, kBottomRight, kBottomLeft}, false},
        {"a corner twice starts again", {kTopLeft, kTopLeft, kTopRight, kBottomRight, kBottomLeft}, true},
        {"a wrong corner starts a run of its own", {kTopLeft, kBottomRight, kBottomLeft, kTopLeft, kTopRight}, true},
        {"three are not enough", {kTopRight, kBottomRight, kBottomLeft}, false},
    };
    SeenThisVersion();
    for (const auto& c : cases) {
        // A fresh start for each case, so that an unfinished run such as the three-corner one
        // cannot carry over into the next.
        Start();
        Play();
        for (const Vector2 at : c.taps) Tap(at);
        EXPECT_EQ(State(), c.exits ? "MenuState" : "PlayState") << c.label;
    }
}

TEST_F(ScreensTest, AFingerCountsOnlyInTheFrameItLandsSoHoldingOrSlidingIntoACornerDoesNot) {
    SeenThisVersion();
    Start();
    Play();
    // Three corners are done, so a single wrongly counted touch in the bottom left would complete
    // the run and leave play.
    Tap(kTopLeft);
    Tap(kTopRight);
    Tap(kBottomRight);
    // Lands outside every corner (which breaks the run), then slides into the last corner and stays.
    engine::Input::Enqueue(engine::InputEvent::TouchAt(50, engine::TouchPhase::Began, 640, 90));
    Step(1);
    engine::Input::Enqueue(engine::InputEvent::TouchAt(50, engine::TouchPhase::Moved, 160, 90));
    // Thirty frames in the corner give a resting finger ample time to be counted by mistake.
    Step(30);
    EXPECT_EQ(State(), "PlayState");
    engine::Input::Enqueue(engine::InputEvent::TouchAt(50, engine::TouchPhase::Ended, 160, 90));
    Step(1);
    // A run from scratch still works.
    for (const Vector2 at : {kTopLeft, kTopRight, kBottomRight, kBottomLeft}) Tap(at);
    EXPECT_EQ(State(), "MenuState");
}

TEST_F(ScreensTest, TwoFingersLandingTogetherCountInTheOrderTheTouchesAreListed) {
    SeenThisVersion();
    Start();
    Play();
    Tap(kTopLeft);
    Tap(kTopRight);
    engine::Input::Enqueue(engine::InputEvent::TouchAt(1, engine::TouchPhase::Began, kBottomRight.x, kBottomRight.y));
    engine::Input::Enqueue(engine::InputEvent::TouchAt(2, engine::TouchPhase::Began, kBottomLeft.x, kBottomLeft.y));
    // Both fingers land within this one frame. Bottom right is listed first and is the corner due
    // after top right; taken the other way round, bottom left would be out of turn and the run
    // would start again.
    Step(1);
    EXPECT_EQ(State(), "MenuState");
}

TEST_F(ScreensTest, CornerAreasAreAQuarterEachWayOnTheScreenAndTheScreensOwnEdgesAreInside) {
    // A screen from -8 to 8 across and from -4 to 4 up, with its centre at the origin.
    const engine::Rect world{-8, -4, 16, 8};
    const auto corners = game::PlayState::CornersOf(world);
    // A quarter each way on the screen, reaching as far again beyond it.
    const engine::Rect expected[] = {{-12, 2, 8, 4}, {4, 2, 8, 4}, {4, -6, 8, 4}, {-12, -6, 8, 4}};
    // A quarter of 16 x 8 is 4 x 2, so the top left area covers x -8 to -4 and y 2 to 4 on the
    // screen. Reaching as far again outwards makes it x -12 to -4 and y 2 to 6, which is {-12, 2,
    // 8, 4}. The areas are listed clockwise from the top left, and the index says so.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].Rect, expected[i]) << i;
        EXPECT_EQ(corners[i].Index, i);
        EXPECT_FALSE(corners[i].Triggered);
    }
    // An area contains its lower and left edges but not its upper and right ones: y = 2 is inside
    // the top left area, x = -4 is not. That is why the areas must reach beyond the screen. Ending
    // at the screen's edge, the top right area would not contain (8, 4), a point where a pointer
    // can sit.
    const struct {
        Vector2 point;
        int corner;  // -1: none
    } points[] = {
        {{-8, 2}, 0},          // the top-left area's bottom edge, at the screen's left edge
        {{-4, 3}, -1},         // its edge towards the middle, on the right
        {{-4.001f, 3.999f}, 0},
        {{-8, 4}, 0},          // the screen's very corners, where a pointer thrown there sits
        {{8, 4}, 1},
        {{8, -4}, 2},
        {{-8, -4}, 3},
        {{4, -4}, 2},          // the bottom-right area's edge towards the middle
        {{-8, -2}, -1},        // the bottom-left area's top edge
        {{0, 4}, -1},          // the middle of the top edge
        {{0, 0}, -1},
    };
    for (const auto& p : points)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(corners[i].Contains(p.point), i == p.corner) << p.point.x << ", " << p.point.y << " in " << i;
}

// The way out follows the screen as it is: play built at one shape, then the window, page or
// phone goes to another (before Play is pressed, as a page's real size arrives, or during play,
// as a phone turns), and taps at the new screen's extreme pixels, clockwise from any corner, leave.
TEST_F(ScreensTest, TheCornersFollowTheScreenToEveryShapeAndItsExtremePixelsCount) {
    struct Size {
        int width, height;
    };
    // Most shapes appear in both orientations, from a small phone to a large desktop window.
    const Size sizes[] = {{320, 480},   {480, 800},   {800, 480},   {390, 844},   {844, 390},
                          {720, 1280},  {1280, 720},  {768, 1024},  {1024, 768},  {1080, 2400},
                          {2400, 1080}, {1920, 1080}, {2560, 1440}, {500, 680}};
    SeenThisVersion();
    // The corner a run starts from moves on by one with each run, across the sizes too. With 14
    // sizes and two runs each, the 28 runs start seven times from each corner.
    int first = 0;
    for (const Size to : sizes) {
        for (const bool turnInPlay : {true, false}) {
            // From the other orientation while playing; from the default size before Play.
            const Size from = turnInPlay ? Size{to.height, to.width}
                              : (to.width == 1280 && to.height == 720) ? Size{720, 1280}
                                                                        : Size{1280, 720};
            const std::string label = std::to_string(from.width) + "x" + std::to_string(from.height) + " to " +
                                      std::to_string(to.width) + "x" + std::to_string(to.height);
            engine::Screen::SetSize(from.width, from.height);
            Start();
            // Play is entered at the old shape here, so corners worked out once on entering would
            // be in the wrong places after the resize.
            if (turnInPlay) Play();
            engine::Screen::SetSize(to.width, to.height);
            // One frame for the layout to take on the new size before Play is clicked or a corner
            // tapped.
            Step(1);
            if (!turnInPlay) Play();
            const float w = static_cast<float>(to.width), h = static_cast<float>(to.height);
            // The screen's own corner points (a pointer thrown into a corner), or the corner pixels' centres.
            const float e = turnInPlay ? 0 : 0.5f;
            // For 1280 x 720 during play these are (0, 720), (1280, 720), (1280, 0) and (0, 0),
            // the very edges; with e at 0.5 the first is (0.5, 719.5).
            const Vector2 clockwise[] = {{e, h - e}, {w - e, h - e}, {w - e, e}, {e, e}};
            // The remainder wraps the walk round: starting from 3 it visits 3, 0, 1, 2, which is
            // bottom left, top left, top right, bottom right and still clockwise.
            for (int i = 0; i < 4; ++i) Tap(clockwise[(first + i) % 4]);
            first = (first + 1) % 4;
            EXPECT_EQ(State(), "MenuState") << label;
        }
    }
}

// A touch laptop, or a page with touch: the touchpad's clicks are taps as the fingers' are, in
// one run of corners, and a held button keeps the show away as a finger does.
TEST_F(ScreensTest, BesideATouchScreenTheMouseReachesTheCornerExitAndHoldsOffTheShow) {
    SeenThisVersion();
    // The first half does without the show, but the second needs it running to see a held button
    // stop it.
    SettingsManager::SetFireworksShowMode(true);
    Start();
    Play();
    // Mouse and finger take turns. Were they tracked apart, neither would get beyond two corners
    // and play would not end.
    ClickAt(kTopLeft);
    Tap(kTopRight);
    ClickAt(kBottomRight);
    EXPECT_EQ(State(), "PlayState");
    Tap(kBottomLeft);
    EXPECT_EQ(State(), "MenuState");

    Play();
    // Four seconds at 64 frames a second, enough for the show to begin.
    Step(4 * 64);
    const long long beforeHold = game::FireworkController::LaunchedCount();
    EXPECT_GT(beforeHold, 0) << "the show never started";
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, kMiddle.x, kMiddle.y));
    Step(1);
    // Taken a frame after the button went down, so that whatever that frame launched is already in
    // the count and does not pass for the show.
    const long long held = game::FireworkController::LaunchedCount();
    Step(5 * 64);
    EXPECT_EQ(game::FireworkController::LaunchedCount(), held) << "the show went on under a held button";
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, kMiddle.x, kMiddle.y));
    // Launches have to come back after the release; without this check a show stopped for good by
    // the press would pass.
    Step(4 * 64);
    EXPECT_GT(game::FireworkController::LaunchedCount(), held);
}

// A headless run given fingers is a touch-screen device's, and its fingers reach the corner exit.
TEST_F(ScreensTest, AHeadlessRunWithTouchLinesIsATouchScreensAndItsTapsLeavePlay) {
    // Switched off first, so that the check after the runner is built shows that the script's
    // touch lines switched it on.
    engine::Input::SetTouchSupported(false);
    SeenThisVersion();
    Start();
    std::string script = std::string("0 click ") + Paths::kPlayButton + "\n";
    const Vector2 corners[] = {kBottomRight, kBottomLeft, kTopLeft, kTopRight};
    // Finger 20 lands at 4 and lifts at 5, finger 21 lands at 6, and so on to finger 23 at 10 and
    // 11. Each finger lifts before the next lands, and the run starts from bottom right.
    for (int i = 0; i < 4; ++i) {
        const std::string at = std::to_string(corners[i].x) + " " + std::to_string(corners[i].y);
        script += std::to_string(4 + 2 * i) + " touch " + std::to_string(20 + i) + " began " + at + "\n";
        script += std::to_string(5 + 2 * i) + " touch " + std::to_string(20 + i) + " ended " + at + "\n";
    }
    std::string error;
    auto parsed = headless::InputScript::Parse(script, error);
    ASSERT_TRUE(parsed) << error;
    // The runner is given a pointer to the parsed script, so the script has to outlive it. A
    // failure during the run is read back from the script's own error().
    headless::HeadlessRunner runner(World(), &*parsed, kFrame);
    EXPECT_TRUE(engine::Input::touchSupported());
    // Stops ahead of the first corner, which is due at 4, to show that the scripted click alone
    // has led into play.
    ASSERT_TRUE(runner.Run(3)) << parsed->error();
    EXPECT_EQ(State(), "PlayState");
    ASSERT_TRUE(runner.Run(10)) << parsed->error();
    EXPECT_EQ(State(), "MenuState");
}

// --- Play: directions, show, pinning --------------------------------------------------------------

TEST_F(ScreensTest, TheDirectionsShowForSixSecondsThenFadeOverSixAndLetTouchesThrough) {
    SeenThisVersion();
    Start();
    Play();
    // A reference into the scene, so the later reads follow the fade as the frames pass.
    CanvasGroup& directions = Group(Paths::kDirections);
    EXPECT_EQ(directions.alpha, 1);
    // The directions lie over the play area from the start, so they must let touches through while
    // fully visible and not just once faded.
    EXPECT_FALSE(directions.interactable);
    EXPECT_FALSE(directions.blocksRaycasts);
    Step(5 * 64);
    EXPECT_EQ(directions.alpha, 1);
    Step(4 * 64);  // 9 s in: half way
    // Six seconds of waiting and three of the six of fading leave half. The tolerance of 0.03 is
    // about 0.18 s of the fade, some 11 frames.
    EXPECT_NEAR(directions.alpha, 0.5f, 0.03f);
    // Brings the time to 12 s and two frames, a little past the end, where the alpha must be
    // exactly 0.
    Step(3 * 64 + 2);
    EXPECT_EQ(directions.alpha, 0);
}

TEST_F(ScreensTest, LeavingPlayStopsTheDirectionsFadeAndComingBackShowsThemFullyAgain) {
    SeenThisVersion();
    Start();
    Play();
    Step(3 * 64);
    Machine().SwitchState("MenuState");
    EXPECT_TRUE(Hidden(Paths::kPlayPanel));
    // Longer than the whole wait and fade of 12 s, so a fade still running would have reached 0 by
    // now.
    Step(20 * 64);
    EXPECT_EQ(Group(Paths::kDirections).alpha, 1) << "the stopped fade went on";
    Play();
    // The first visit used up 3 s of the wait. Had it been resumed, 5 s more would come to 8 s,
    // already 2 s into the fade, and the alpha would be below 1.
    Step(5 * 64);
    EXPECT_EQ(Group(Paths::kDirections).alpha, 1) << "the wait did not start again";
    Step(4 * 64);
    EXPECT_NEAR(Group(Paths::kDirections).alpha, 0.5f, 0.03f);
}

TEST_F(ScreensTest, TheShowRunsInPlayOnlyAndOnlyWhenItsSettingIsOn) {
    for (const bool setting : {true, false}) {
        SeenThisVersion();
        SettingsManager::SetFireworksShowMode(setting);
        Start();
        EXPECT_FALSE(Show().IsEnabled);
        Play();
        EXPECT_EQ(Show().IsEnabled, setting);
        // Leaves for the credits instead of the menu, so the show has to stop because play is left
        // and not because the menu is entered.
        Machine().SwitchState("CreditsState");
        EXPECT_FALSE(Show().IsEnabled);
    }
}

TEST_F(ScreensTest, PlayPinsWhenPinningIsChosenAndTheDeviceCanAndUnpinsOnLeaving) {
    // Calls are expected when the setting and the plugin are both there. In the other two cases
    // leaving play must not unlock either, since nothing was locked.
    const struct {
        bool setting, plugin;
        std::vector<std::string> calls;
    } cases[] = {
        {true, true, {"lock", "unlock"}},
        {false, true, {}},
        {true, false, {}},
    };
    for (const auto& c : cases) {
        // The bridge records calls across the whole test, so each case has to begin with an empty
        // list.
        bridge->lockCalls.clear();
        UseDevice(true, c.plugin);
        // The lock keeps its state statically, beyond a scene's life, so what it took up from the
        // last case's device is dropped before this one starts.
        game::AndroidScreenLock::ResetForTests();
        SeenThisVersion();
        SettingsManager::SetScreenPinningMode(c.setting);
        Start();
        Play();
        EXPECT_EQ(game::AndroidScreenLock::IsLocked(), c.setting && c.plugin);
        Machine().SwitchState("MenuState");
        // Compares the whole list, so a second lock, a missed unlock or the wrong order would
        // show.
        EXPECT_EQ(bridge->lockCalls, c.calls) << c.setting << c.plugin;
        EXPECT_FALSE(game::AndroidScreenLock::IsLocked());
    }
}

// --- Settings ----------------------------------------------------------------------------------------

TEST_F(ScreensTest, TheTogglesShowTheSettingsAndTheDevicesFeatures) {
    // A device without a vibrator shows the vibration toggle off and disabled, although the
    // setting itself defaults to on. The pinning toggle is off in all three cases because its
    // setting defaults to off; the plugin decides just whether it can be used.
    const struct {
        const char* label;
        bool vibrator, plugin;
        bool vibrateOn, vibrateInteractable, pinningInteractable;
    } cases[] = {
        {"a phone with both", true, true, true, true, true},
        {"no vibrator", false, true, false, false, true},
        {"no plugin", true, false, true, true, false},
    };
    for (const auto& c : cases) {
        UseDevice(c.vibrator, c.plugin);
        game::AndroidScreenLock::ResetForTests();
        // Comes before SeenThisVersion(), whose stored version it would otherwise erase, and
        // What's New would open.
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        Start();
        EXPECT_EQ(Toggle(Paths::kVibrateToggle).isOn(), c.vibrateOn) << c.label;
        EXPECT_EQ(Toggle(Paths::kVibrateToggle).interactable, c.vibrateInteractable) << c.label;
        EXPECT_TRUE(Toggle(Paths::kSoundToggle).isOn()) << c.label;
        EXPECT_TRUE(Toggle(Paths::kFireworksShowToggle).isOn()) << c.label;
        EXPECT_FALSE(Toggle(Paths::kScreenPinningToggle).isOn()) << c.label;
        EXPECT_EQ(Toggle(Paths::kScreenPinningToggle).interactable, c.pinningInteractable) << c.label;
        // Setting the panel up wrote nothing.
        EXPECT_FALSE(engine::PreferenceStore::HasKey("VIBRATE")) << c.label;
        EXPECT_FALSE(engine::PreferenceStore::HasKey("IsSoundMuted")) << c.label;
    }
}

TEST_F(ScreensTest, AStoredSettingIsShownButAMissingFeatureShowsOffWhateverIsStored) {
    SettingsManager::SetVibrate(true);
    SettingsManager::SetScreenPinningMode(true);
    toolkit::AudioManager::SetIsSoundMuted(true);
    SettingsManager::SetFireworksShowMode(false);
    SeenThisVersion();
    Start();  // a desktop: no vibrator, no plugin
    EXPECT_FALSE(Toggle(Paths::kVibrateToggle).isOn());
    EXPECT_FALSE(Toggle(Paths::kScreenPinningToggle).isOn());
    // The toggle shows sound on, while the store keeps muted, so a stored true appears as off.
    EXPECT_FALSE(Toggle(Paths::kSoundToggle).isOn());
    EXPECT_FALSE(Toggle(Paths::kFireworksShowToggle).isOn());
    // Showing a toggle as off must not write that back, or a choice would be lost by running once
    // without the feature.
    EXPECT_TRUE(SettingsManager::Vibrate()) << "the stored setting was changed";
    EXPECT_TRUE(SettingsManager::ScreenPinningMode()) << "the stored setting was changed";
}

TEST_F(ScreensTest, EachToggleWritesItsKeyAtOnceAndLeavingSettingsFlushesTheStore) {
    UseDevice(true, true);
    SeenThisVersion();
    Start();
    Click(Paths::kSettingsButton);
    // The file as it stands before the toggles are used, to be compared with once they have
    // changed the store.
    const std::string before = SettingsFile();
    Click(Paths::kVibrateToggle);
    Click(Paths::kSoundToggle);
    Click(Paths::kFireworksShowToggle);
    // The default of -1 is a value the toggles do not write, so a key that was not stored cannot
    // pass for a 0 or a 1.
    EXPECT_EQ(engine::PreferenceStore::GetInt("VIBRATE", -1), 0);
    // The sound toggle went from on to off, which is stored as muted, hence 1 where the other two
    // are 0.
    EXPECT_EQ(engine::PreferenceStore::GetInt("IsSoundMuted", -1), 1);
    EXPECT_EQ(engine::PreferenceStore::GetInt("FireworksShowMode", -1), 0);
    EXPECT_EQ(SettingsFile(), before) << "written to disk before the screen was left";
    Click(Paths::kSettingsBackButton);
    EXPECT_EQ(State(), "MenuState");
    const std::string after = SettingsFile();
    EXPECT_NE(after.find("IsSoundMuted"), std::string::npos) << after;
    EXPECT_NE(after.find("FireworksShowMode"), std::string::npos) << after;
    EXPECT_FALSE(engine::PreferenceStore::HasUnsavedChanges());
}

// Escape (Android's Back arrives as it) closes the topmost dialog, one a press, else leaves
// Settings or Credits as their Back buttons do; on the menu it does nothing.
TEST_F(ScreensTest, EscapeClosesTheTopmostDialogElseLeavesSettingsOrCreditsAndOnTheMenuDoesNothing) {
    UseDevice(true, true);
    SeenThisVersion();
    Start();
    Escape();
    EXPECT_EQ(State(), "MenuState");
    EXPECT_TRUE(Shown(Paths::kMenuPanel));
    Click(Paths::kWhatsNewButton);
    ASSERT_EQ(Dialogs(), 1);
    Escape();
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(State(), "MenuState");

    Click(Paths::kCreditsButton);
    Escape();
    EXPECT_EQ(State(), "MenuState");
    EXPECT_TRUE(Shown(Paths::kMenuPanel));

    // In Settings: the pinning confirmation with an information dialog over it.
    Click(Paths::kSettingsButton);
    // Puts an unsaved change into the store, whose key is looked for in the file at the end to
    // show that leaving by Escape flushes.
    Click(Paths::kSoundToggle);
    Click(Paths::kScreenPinningToggle);
    ASSERT_EQ(Instances<game::DialogConfirmController>(), 1);
    // Opened from code, because the confirmation already on screen covers the panel's information
    // buttons.
    game::DialogController::Show("on top");
    Step(1);
    Escape();
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 1) << "only the topmost closes";
    Escape();  // the confirmation, as its Cancel
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 0);
    EXPECT_FALSE(Toggle(Paths::kScreenPinningToggle).isOn());
    // Cancel stores 0 instead of leaving the key out; with no key the default of -1 would come
    // back.
    EXPECT_EQ(engine::PreferenceStore::GetInt("ScreenPinningMode", -1), 0);
    EXPECT_EQ(State(), "SettingsState");
    // Closing the dialog has changed the store but not flushed it. That is left to leaving the
    // screen, which the next Escape does.
    EXPECT_TRUE(engine::PreferenceStore::HasUnsavedChanges());
    Escape();  // the screen, flushed as on leaving
    EXPECT_EQ(State(), "MenuState");
    EXPECT_FALSE(engine::PreferenceStore::HasUnsavedChanges());
    EXPECT_NE(SettingsFile().find("IsSoundMuted"), std::string::npos);
}

TEST_F(ScreensTest, EscapeOnAConfirmationRunsItsCancelOnceAndNeverItsConfirm) {
    SeenThisVersion();
    Start();
    Click(Paths::kSettingsButton);
    int confirmed = 0, canceled = 0;
    // The callbacks hold references to these two locals, so the dialog must be gone before the
    // test returns. Escape closes it well before that.
    game::DialogConfirmController::Show("Turn it on?", [&confirmed] { ++confirmed; }, [&canceled] { ++canceled; });
    Step(1);
    Escape();
    // Escape() has already stepped two frames; three more would bring out a cancel that ran again
    // or a late confirm.
    Step(3);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 0);
    EXPECT_EQ(State(), "SettingsState");
}

TEST_F(ScreensTest, PinningIsStoredOnlyOnceItsConfirmationIsReadToTheEndAndConfirmed) {
    UseDevice(true, true);
    SeenThisVersion();
    Start();
    Click(Paths::kSettingsButton);
    Click(Paths::kScreenPinningToggle);
    // The toggle turns on as soon as it is clicked, ahead of the setting. Until Confirm the two
    // disagree, and the store does not even have the key.
    EXPECT_TRUE(Toggle(Paths::kScreenPinningToggle).isOn());
    ASSERT_EQ(Instances<game::DialogConfirmController>(), 1);
    EXPECT_EQ(Get<engine::Text>(kConfirmDialog + "/Panel/Scroll View/DialogText").text,
              game::SettingsState::BuildScreenPinningConfirmInfo());
    EXPECT_FALSE(SettingsManager::ScreenPinningMode());
    EXPECT_FALSE(engine::PreferenceStore::HasKey("ScreenPinningMode"));
    // Confirm does nothing until the text has been scrolled to its end.
    const std::string confirm = kConfirmDialog + "/Panel/ConfirmButton";
    // The text is still at its top, so this click must neither close the dialog nor store
    // anything.
    Click(confirm);
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 1);
    EXPECT_FALSE(SettingsManager::ScreenPinningMode());
    auto& bar = Get<engine::Scrollbar>(kConfirmDialog + "/Panel/Scrollbar Vertical");
    const Vector2 view = CentreOf(Object(kConfirmDialog + "/Panel/Scroll View"));
    // What is left to scroll, in pixels: the floats of the content's place leave a hair at the end.
    const auto& scroll = Get<engine::ScrollRect>(kConfirmDialog + "/Panel/Scroll View");
    // The bar's value is the share still below, 1 at the top and 0 at the end. With a value of
    // 0.25 and a range of 800 pixels, 200 are left.
    auto left = [&] { return bar.value() * scroll.ScrollRangePixels(); };
    // The wheel acts on what lies under the pointer, so the pointer is brought over the text
    // first.
    engine::Input::Enqueue(engine::InputEvent::MouseMove(view.x, view.y));
    // Wheels on until less than half a pixel is left. The limit of 200 turns a text that does not
    // scroll into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && left() >= 0.5f; ++i) {
        engine::Input::Enqueue(engine::InputEvent::MouseWheel(0, -1));
        Step(1);
    }
    ASSERT_LT(left(), 0.5f);
    Click(confirm);
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 0);
    EXPECT_TRUE(SettingsManager::ScreenPinningMode());
    EXPECT_TRUE(Toggle(Paths::kScreenPinningToggle).isOn());
    // Off is stored at once, with no dialog.
    Click(Paths::kScreenPinningToggle);
    EXPECT_EQ(Instances<game::DialogConfirmController>(), 0);
    EXPECT_EQ(engine::PreferenceStore::GetInt("ScreenPinningMode", -1), 0);
}

// A wheel notch scrolls about three of the text's lines, on a phone held either way and on
// desktop windows, and wheeling on to the end enables Confirm.
TEST_F(ScreensTest, AWheelNotchScrollsThePinningConfirmationByAboutThreeLinesToItsEnd) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{720, 1280}, Size{390, 844}, Size{1920, 1080}}) {
        const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height);
        UseDevice(true, true);
        // The size before this one ended with pinning turned on. Kept, it would make the click
        // below switch the toggle off, which opens no dialog. The seen version is stored
        // afterwards, as this clears it too.
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        engine::Screen::SetSize(size.width, size.height);
        Start();
        Click(Paths::kSettingsButton);
        Click(Paths::kScreenPinningToggle);
        ASSERT_EQ(Instances<game::DialogConfirmController>(), 1) << label;
        const std::string view = kConfirmDialog + "/Panel/Scroll View";
        auto& text = Get<engine::Text>(view + "/DialogText");
        auto& content = Get<engine::RectTransform>(view + "/DialogText");
        auto& bar = Get<engine::Scrollbar>(kConfirmDialog + "/Panel/Scrollbar Vertical");
        // A line of the body (size 7 in its markup) as the text is laid out.
        const float scale = engine::Canvas::Of(text.sceneObject())->scaleFactor();
        // The markup's size is enlarged, scaled to the screen and rounded to whole pixels, and the
        // line height is then divided by the scale to return to canvas units, those of
        // anchoredPosition. For instance, with a tag scale of 6 and a canvas scale of 0.5, 7 * 6 *
        // 0.5 gives 21 pixels.
        const int bodyPixels = static_cast<int>(std::lround(7 * text.sizeTagScale * scale));
        const float line = engine::TextMeasure::Metrics().LineHeight(bodyPixels) / scale;
        const Vector2 over = CentreOf(Object(view));
        engine::Input::Enqueue(engine::InputEvent::MouseMove(over.x, over.y));
        Step(1);
        // Notch on until the text no longer moves: each moves three lines, but the last, which stops at the end.
        std::vector<float> moves;
        for (int notch = 0; notch < 200; ++notch) {
            // The content's y grows as the text moves up, so a notch down gives a positive
            // difference.
            const float before = content.anchoredPosition().y;
            engine::Input::Enqueue(engine::InputEvent::MouseWheel(0, -1));
            Step(1);
            const float moved = content.anchoredPosition().y - before;
            if (moved < 0.01f) break;
            moves.push_back(moved);
        }
        // The last move may be cut short by the end and is left out of the lower bound, so three
        // moves leave at least two full notches to measure.
        ASSERT_GE(moves.size(), 3u) << label;
        // Written as i + 1 < size() because size() - 1 would wrap round to a huge number on an
        // empty list.
        for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
            EXPECT_GE(moves[i], 2.5f * line) << label << " notch " << i;
            EXPECT_LE(moves[i], 3.5f * line) << label << " notch " << i;
        }
        // The last notch has an upper bound alone, as it stops wherever the text ends.
        EXPECT_LE(moves.back(), 3.5f * line) << label;
        EXPECT_LT(bar.value(), 0.01f) << label;
        Click(kConfirmDialog + "/Panel/ConfirmButton");
        EXPECT_EQ(Instances<game::DialogConfirmController>(), 0) << label;
        EXPECT_TRUE(SettingsManager::ScreenPinningMode()) << label;
    }
}

// The scrollbar's handle, taken with the mouse and pulled past the bar's bottom, brings the text
// to its end, which enables Confirm.
TEST_F(ScreensTest, DraggingTheScrollbarsHandleToTheEndWithTheMouseEnablesConfirm) {
    for (const bool portrait : {false, true}) {
        UseDevice(true, true);
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        // Set before Start(), so the dialog is laid out for this orientation from the beginning.
        engine::Screen::SetSize(portrait ? 720 : 1280, portrait ? 1280 : 720);
        Start();
        Click(Paths::kSettingsButton);
        Click(Paths::kScreenPinningToggle);
        const std::string barPath = kConfirmDialog + "/Panel/Scrollbar Vertical";
        auto& bar = Get<engine::Scrollbar>(barPath);
        auto& view = Get<engine::ScrollRect>(kConfirmDialog + "/Panel/Scroll View");
        // The bar's rectangle in screen pixels, the same units as the mouse events, so that the
        // drag can be aimed at its bottom edge.
        const engine::Rect barRect = engine::Canvas::Of(bar.sceneObject())
                                         ->ScreenRectOf(*bar.GetComponent<engine::RectTransform>());
        const Vector2 handle = CentreOf(Object(barPath + "/Handle"));
        ASSERT_GT(handle.y, barRect.center().y) << "the handle starts at the top";
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, handle.x, handle.y));
        Step(1);
        // Moves 25 pixels a frame, as a hand would, rather than in one jump. The last move lies
        // between 15 and 40 pixels below the bar's bottom, so the drag goes past the end whatever
        // the handle's starting height.
        for (float y = handle.y; y > barRect.yMin() - 40; y -= 25) {
            engine::Input::Enqueue(engine::InputEvent::MouseMove(handle.x, y));
            Step(1);
        }
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, handle.x, barRect.yMin() - 40));
        Step(1);
        // Pulled past the end, the value must stop at exactly 0, not near it and not below.
        EXPECT_EQ(bar.value(), 0) << portrait;
        // The view is checked as well as the bar, since a handle at the bottom does not by itself
        // mean that the text has followed.
        EXPECT_LE(view.verticalNormalizedPosition(), 0.001f) << portrait;
        Click(kConfirmDialog + "/Panel/ConfirmButton");
        EXPECT_EQ(Instances<game::DialogConfirmController>(), 0) << portrait;
        EXPECT_TRUE(SettingsManager::ScreenPinningMode()) << portrait;
    }
}

TEST_F(ScreensTest, CancellingOrClosingThePinningConfirmationTurnsTheToggleBackOff) {
    // The dialog's close button has to count as a refusal too, or closing it would leave the
    // toggle on with nothing stored as on.
    for (const char* button : {"CancelButton", "CloseButton"}) {
        UseDevice(true, true);
        game::AndroidScreenLock::ResetForTests();
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        Start();
        Click(Paths::kSettingsButton);
        Click(Paths::kScreenPinningToggle);
        ASSERT_EQ(Instances<game::DialogConfirmController>(), 1) << button;
        Click(kConfirmDialog + "/Panel/" + button);
        EXPECT_EQ(Instances<game::DialogConfirmController>(), 0) << button;
        EXPECT_FALSE(Toggle(Paths::kScreenPinningToggle).isOn()) << button;
        // The 0 shows that the refusal was written; had nothing been stored, the result would be
        // -1.
        EXPECT_EQ(engine::PreferenceStore::GetInt("ScreenPinningMode", -1), 0) << button;
        // The toggle works again: on opens a new confirmation.
        Click(Paths::kScreenPinningToggle);
        EXPECT_EQ(Instances<game::DialogConfirmController>(), 1) << button;
    }
}

TEST_F(ScreensTest, TheInformationButtonsOpenTheirTexts) {
    SeenThisVersion();
    Start();
    Click(Paths::kSettingsButton);
    const struct {
        const char* button;
        std::string text;
    } cases[] = {{Paths::kFireworksShowInfoButton, game::SettingsState::BuildFireworksShowInfo()},
                 {Paths::kScreenPinningInfoButton, game::SettingsState::BuildScreenPinningInfo()}};
    for (const auto& c : cases) {
        Click(c.button);
        ASSERT_EQ(Dialogs(), 1) << c.button;
        EXPECT_EQ(Get<engine::Text>(kInfoDialog + "/Panel/Scroll View/DialogText").text, c.text);
        // An open dialog keeps clicks from the panel beneath, so it has to be closed before the
        // next button can be reached.
        Click(kInfoDialog + "/Panel/CloseButton");
        EXPECT_EQ(Dialogs(), 0) << c.button;
    }
}

TEST_F(ScreensTest, TheInformationTextsAreTitledAndSizedAsBuilt) {
    using game::SettingsState;
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The show's body follows its title without a size tag around it, while both pinning texts
    // wrap theirs in size 7.
    EXPECT_EQ(SettingsState::BuildFireworksShowInfo(),
              std::string("<size=10>Fireworks Show</size>\n\n") + SettingsState::kFireworksShowBody);
    EXPECT_EQ(SettingsState::BuildScreenPinningInfo(),
              std::string("<size=10>App Pinning</size>\n<size=7>") + SettingsState::kScreenPinningBody + "</size>");
    EXPECT_EQ(SettingsState::BuildScreenPinningConfirmInfo(), std::string("<size=10>App Pinning</size>\n<size=7>") +
                                                                  SettingsState::kScreenPinningConfirmBody + "</size>");
    // The pinning titles are followed by one line break where the show's has two. The second comes
    // from the body, which itself begins with one.
    EXPECT_TRUE(std::string(SettingsState::kScreenPinningBody).starts_with("\nEnables Android's"));
    EXPECT_TRUE(std::string(SettingsState::kScreenPinningConfirmBody).ends_with("using this feature.\n\n"));
}

TEST_F(ScreensTest, TheDialogsShowTheSmallSizesOfTheirMarkupLargeEnoughToRead) {
    SeenThisVersion();
    Start();
    Click(Paths::kSettingsButton);
    Click(Paths::kScreenPinningInfoButton);
    const auto& label = Get<engine::Text>(kInfoDialog + "/Panel/Scroll View/DialogText");
    // Parsed with the label's own size, colour and tag scale, so the spans carry the enlarged
    // sizes and not the 10 and 7 written in the markup.
    const auto spans = engine::ParseRichText(label.text, label.fontSize, label.color, label.richText, label.sizeTagScale);
    ASSERT_GT(spans.size(), 2u);
    // Taking the title from 10 to 48 needs a tag scale of at least about 4.8. The body is the
    // stricter check: from 7 to 36 needs about 5.14.
    EXPECT_GE(spans.front().size, 48) << "the title";
    for (const auto& span : spans) {
        // A line break is a span of its own with no text to read, so its size does not matter.
        if (!span.lineBreak) {
            EXPECT_GE(span.size, 36) << span.text;
        }
    }
}

// --- Credits and splash ------------------------------------------------------------------------------

TEST_F(ScreensTest, EachCreditsButtonOpensItsChannelOncePerClickAndTheScreenStays) {
    SeenThisVersion();
    Start();
    Click(Paths::kCreditsButton);
    // The first channel comes round again at the end, so a link that opened just once, or a gate
    // that stayed open or shut after use, would show.
    for (const char* button : {Paths::kMerrowbellButton, Paths::kDandlewickButton, Paths::kMerrowbellButton}) {
        Click(button);
        PassGate();  // each link behind the grown-ups' gate
    }
    const std::vector<std::string> expected = {game::WebAddresses::kMerrowbellChannel,
                                               game::WebAddresses::kDandlewickChannel,
                                               game::WebAddresses::kMerrowbellChannel};
    // Stops the test on a difference, because the lines below index into the list.
    ASSERT_EQ(opened, expected);
    for (const auto& url : opened) EXPECT_NE(url.find("/channel/"), std::string::npos) << url;
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(State(), "CreditsState");
}

TEST_F(ScreensTest, TheSplashTurnsOpaqueHoldsThreeSecondsThenFadesToExactlyZeroLettingTouchesThrough) {
    SeenThisVersion();
    // Loads the scene without going on to the start, so that the splash's alpha can be changed
    // before its first frame.
    Load();
    CanvasGroup& splash = Group(Paths::kSplash);
    // A value the splash must overwrite, so the 1 after the first frame is its own doing and not
    // what the scene came with.
    splash.alpha = 0.25f;
    Step(1);
    EXPECT_EQ(splash.alpha, 1);
    // With the frame before, 191 frames have passed, one short of the 192 that make 3 s.
    Step(3 * 64 - 2);  // just under 3 s
    EXPECT_EQ(splash.alpha, 1);
    Step(48);  // 0.75 s into the fade
    // Half gone after three quarters of a second, so the whole fade takes 1.5 s and ends 4.5 s
    // after the start.
    EXPECT_NEAR(splash.alpha, 0.5f, 0.03f);
    // Frame 299, about 4.67 s in and just past the end of the fade.
    Step(60);
    EXPECT_EQ(splash.alpha, 0);
    // A second more, to see that the alpha stays at 0 and does not run on below it.
    Step(64);
    EXPECT_EQ(splash.alpha, 0);
    EXPECT_FALSE(splash.interactable);
    EXPECT_FALSE(splash.blocksRaycasts);
}

TEST_F(ScreensTest, TheMenuTakesClicksWhileTheSplashIsStillOpaque) {
    SeenThisVersion();
    Start();
    // Makes sure that the splash still covers the menu; with the splash already faded the click
    // would prove nothing.
    ASSERT_EQ(Group(Paths::kSplash).alpha, 1);
    Click(Paths::kPlayButton);
    EXPECT_EQ(State(), "PlayState");
}

}  // namespace
