// SPDX-License-Identifier: GPL-3.0-or-later
// The information and confirmation dialogs, driven as a player would: pointers at the
// elements' centres through the event system, and scripted scrolls of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/DialogTemplates.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Extensions/TransformExtensions.h"

namespace {
using engine::InputEvent;

// Long enough to need scrolling on either screen.
std::string LongText() {
    std::string text = "<size=48><b>Screen pinning</b></size>\r\n";
    for (int i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + " of a text that has to be read to its end.\r\n";
    return text;
}

// The path starts at the root's own name, so it has to follow the template's name and the names of
// its children; if one of them is renamed, the scripted scroll in ScrollTo loses its target.
constexpr const char* kConfirmViewPath = "DialogConfirmTemplate(Clone)/Panel/Scroll View";

// Each test gets a fixture of its own, so both counters start at zero and no dialog carries over.
// A test usually shows a dialog, steps a frame, sends pointers through the input queue, and then
// reads the counters and whether the dialog's root still exists.
class DialogsTest : public ::testing::Test {
protected:
    // The world is a member, so it is built before this body registers the templates, and every
    // test then starts with them registered.
    DialogsTest() : world(1234, 720, 1280) { game::RegisterDialogTemplates(); }

    // Searching below a given root keeps the lookup inside one dialog while others are open. A
    // missing name throws, so the test fails with that name in the message and no null pointer is
    // followed.
    static engine::SceneObject& Find(engine::SceneObject& root, const char* name) {
        engine::Transform* found = toolkit::TransformExtensions::FindFirstChildByName(root.transform(), name);
        if (!found) throw std::runtime_error(std::string("no ") + name);
        return found->sceneObject();
    }
    // The result is in screen pixels, the same space the input events use. The object must sit
    // under a canvas and carry a RectTransform, as neither pointer is checked here.
    static engine::Rect ScreenRect(engine::SceneObject& object) {
        return engine::Canvas::Of(object)->ScreenRectOf(*object.GetComponent<engine::RectTransform>());
    }
    static engine::Vector2 Centre(engine::SceneObject& object) { return ScreenRect(object).center(); }
    // A raycast returns whichever element was hit, often deep in the hierarchy; climbing to the
    // topmost parent tells which dialog it belongs to.
    static engine::SceneObject* RootOf(engine::SceneObject& object) {
        engine::SceneObject* at = &object;
        while (at->parent()) at = at->parent();
        return at;
    }
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        // Slack in pixels for edges that meet exactly in the layout but differ slightly once
        // scaled in floats.
        constexpr float e = 0.01f;
        return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e &&
               inner.xMax() <= outer.xMax() + e && inner.yMax() <= outer.yMax() + e;
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so rectangles that merely touch do not overlap: with a
        // ending at x = 100 and b starting at 100, 100 < 100 is false.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }

    void Step(int frames = 1) { world.Step(frames, 1.0f / 60); }
    // Press and release go into separate frames, so the button sees a pointer go down and later
    // come up. The dialog may be gone when this returns, so callers look at it through a Ref
    // afterwards.
    void Click(engine::Vector2 p) {
        engine::Input::Enqueue(InputEvent::Mouse(0, true, p.x, p.y));
        Step();
        engine::Input::Enqueue(InputEvent::Mouse(0, false, p.x, p.y));
        Step();
    }
    // The centre is worked out before the press and passed by value, so nothing here touches the
    // element after the click has destroyed it.
    void Click(engine::SceneObject& root, const char* name) { Click(Centre(Find(root, name))); }
    // A finger dragging the text to the position (1 top, 0 end), as a scripted scroll does.
    void ScrollTo(float position) {
        std::string error;
        // The scroll is written as a one-line script; a position of 0.02 becomes the text 0.020000
        // at its end.
        auto script = headless::InputScript::Parse("0 scroll " + std::string(kConfirmViewPath) + " " +
                                                       std::to_string(position) + "\n",
                                                   error);
        // A fatal assertion leaves only this helper, not the test that called it: the failure is
        // recorded and the caller carries on with its next line.
        ASSERT_TRUE(script) << error;
        headless::HeadlessRunner runner(world.world, &*script, 1.0f / 60);
        ASSERT_TRUE(runner.Run(400)) << script->error();
    }
    // Strokes of a finger up the text until it can go no further, as a player reads to the end.
    void DragPastTheEnd(engine::SceneObject& root) {
        // Measured once, because the view stays where it is while its content moves under the
        // finger.
        const engine::Rect area = ScreenRect(Find(root, "Scroll View"));
        const float x = area.center().x;
        auto* view = Find(root, "Scroll View").GetComponent<engine::ScrollRect>();
        // The stroke limit keeps a view that never reaches its end from hanging the test; the
        // checks after the call then fail instead.
        for (int stroke = 0; stroke < 20 && view->verticalNormalizedPosition() > 0; ++stroke) {
            float y = area.yMin() + 5;
            engine::Input::Enqueue(InputEvent::Mouse(0, true, x, y));
            Step();
            // Moves of 30 pixels, one a frame, make this a drag and not a jump. For a view from y
            // = 100 to 400 the finger goes down at 105, moves from 105 to 375, and is lifted at
            // 405, so the release can lie a little above the view.
            for (; y < area.yMax() - 5; y += 30) {
                engine::Input::Enqueue(InputEvent::MouseMove(x, y));
                Step();
            }
            engine::Input::Enqueue(InputEvent::Mouse(0, false, x, y));
            Step();
        }
    }
    // The confirm button's alpha as drawn: its groups' alpha times its image's tint.
    static float DrawnAlpha(engine::SceneObject& button) {
        // Multiplying both catches a button dimmed twice: a group at 0.5 with a tint also at 0.5
        // would draw at 0.25, though the group alone looks right.
        return engine::CanvasGroup::AlphaOf(button) * button.GetComponent<engine::Image>()->tint.a;
    }

    testing_support::TestWorld world;
    int confirmed = 0;
    int canceled = 0;
    // The callbacks count into this fixture, so a test that shows several dialogs in a loop has to
    // reset the counters between rounds.
    std::function<void()> onConfirm = [this] { ++confirmed; };
    std::function<void()> onCancel = [this] { ++canceled; };
};

TEST_F(DialogsTest, EachShowMakesANewDialogDrawnOverTheOnesBefore) {
    game::DialogController* first = game::DialogController::Show("first");
    game::DialogController* second = game::DialogController::Show("second");
    ASSERT_TRUE(first && second);
    // A Ref turns false once its object is destroyed, which is how these tests see that a dialog
    // has closed; the raw controller pointers must not be used after that.
    engine::Ref<engine::SceneObject> firstRoot = &first->sceneObject(), secondRoot = &second->sceneObject();
    EXPECT_NE(firstRoot.Get(), secondRoot.Get());
    // The dialogs get a frame before any element's centre is measured and aimed at.
    Step();
    // The later one takes the pointer: its close control closes it and leaves the first.
    engine::SceneObject* hit = engine::EventSystem::Raycast(Centre(Find(*secondRoot, "CloseButton")));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(RootOf(*hit), secondRoot.Get());
    Click(*secondRoot, "CloseButton");
    EXPECT_FALSE(secondRoot);
    ASSERT_TRUE(firstRoot);
    Click(*firstRoot, "OkButton");
    EXPECT_FALSE(firstRoot);

    auto* a = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel);
    auto* b = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
}

TEST_F(DialogsTest, TheInformationDialogKeepsTheCallersMarkupAndClosesFromEitherControl) {
    const std::string text = "<size=48><b>What's new</b></size>\r\n<color=#FFD040>Brighter</color> sparks.";
    // Either control ends the dialog, so each one needs a fresh dialog.
    for (const char* control : {"OkButton", "CloseButton"}) {
        game::DialogController* dialog = game::DialogController::Show(text);
        ASSERT_NE(dialog, nullptr);
        engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
        const auto* label = Find(*root, "DialogText").GetComponent<engine::Text>();
        ASSERT_NE(label, nullptr);
        // Compared with the whole source string, so a stripped tag or a converted \r\n would fail
        // here.
        EXPECT_EQ(label->text, text);
        EXPECT_TRUE(label->richText);
        Step();
        Click(*root, control);
        EXPECT_FALSE(root) << control;
    }
}

TEST_F(DialogsTest, ConfirmIsInertAndHalfSeenUntilTheTextIsScrolledToItsEndAndStaysEnabledAfter) {
    auto* dialog = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel);
    ASSERT_NE(dialog, nullptr);
    engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
    engine::SceneObject& confirm = Find(*root, "ConfirmButton");
    auto* group = confirm.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    Step();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->interactable);
    // With raycasts off, a pointer at the button goes through to whatever lies behind it. The
    // click below therefore also checks that such a pointer neither confirms nor closes the
    // dialog.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(DrawnAlpha(confirm), 0.5f);

    Click(Centre(confirm));
    EXPECT_EQ(confirmed, 0);
    ASSERT_TRUE(root);

    ScrollTo(0.02f);  // close to the end is not the end
    Click(*root, "ConfirmButton");
    EXPECT_EQ(confirmed, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    DragPastTheEnd(*root);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    // Leaving the end again shows that the button's state is not worked out afresh from the
    // current position: once the end has been reached, it stays enabled.
    ScrollTo(1);  // back to the top
    EXPECT_FLOAT_EQ(DrawnAlpha(confirm), 1);
    Click(*root, "ConfirmButton");
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(canceled, 0);
    EXPECT_FALSE(root);
}

TEST_F(DialogsTest, CancelAndCloseRunTheCancelCallbackOnceAndCloseTheDialog) {
    for (const char* control : {"CancelButton", "CloseButton"}) {
        confirmed = canceled = 0;
        auto* dialog = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel);
        engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
        Step();
        Click(*root, control);
        EXPECT_EQ(canceled, 1) << control;
        EXPECT_EQ(confirmed, 0) << control;
        EXPECT_FALSE(root) << control;
        // A few more frames would bring out a second call made late, for example while the closed
        // dialog is being torn down.
        Step(3);
        EXPECT_EQ(canceled, 1) << control;
    }
}

TEST_F(DialogsTest, WithoutCallbacksEveryButtonOnlyClosesTheDialog) {
    for (const char* control : {"CancelButton", "CloseButton", "ConfirmButton"}) {
        // Calling an empty std::function throws, so this passes only if the controller does
        // without the callbacks it was not given.
        auto* dialog = game::DialogConfirmController::Show(LongText(), {}, {});
        engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
        Step();
        // Confirm ignores clicks until the long text has been read; without the drag the dialog
        // would stay open and the last check would fail.
        if (std::string(control) == "ConfirmButton") DragPastTheEnd(*root);
        Click(*root, control);
        EXPECT_FALSE(root) << control;
    }
}

TEST_F(DialogsTest, TwoFingersLiftingOnTwoButtonsInOneFrameGiveOneAnswerWhicheverLiftsFirst) {
    for (const bool confirmFirst : {true, false}) {
        SCOPED_TRACE(confirmFirst ? "confirm lifted first" : "cancel lifted first");
        confirmed = canceled = 0;
        auto* dialog = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel);
        engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
        Step();
        DragPastTheEnd(*root);
        // Both centres are taken while the dialog still exists, as the lifts are sent to the same
        // points and the first of them may close it.
        const engine::Vector2 confirm = Centre(Find(*root, "ConfirmButton"));
        const engine::Vector2 cancel = Centre(Find(*root, "CancelButton"));
        // Finger 1 lands on Confirm, finger 2 on Cancel; the first lifted in the frame answers.
        engine::Input::Enqueue(InputEvent::TouchAt(1, engine::TouchPhase::Began, confirm.x, confirm.y));
        engine::Input::Enqueue(InputEvent::TouchAt(2, engine::TouchPhase::Began, cancel.x, cancel.y));
        Step();
        const auto liftConfirm = InputEvent::TouchAt(1, engine::TouchPhase::Ended, confirm.x, confirm.y);
        const auto liftCancel = InputEvent::TouchAt(2, engine::TouchPhase::Ended, cancel.x, cancel.y);
        // Both lifts are queued before the next step, so they arrive in one frame and only their
        // order in the queue differs. Each finger has already pressed its button, so the second
        // lift would count as a click too if the dialog still took answers.
        engine::Input::Enqueue(confirmFirst ? liftConfirm : liftCancel);
        engine::Input::Enqueue(confirmFirst ? liftCancel : liftConfirm);
        Step(2);
        EXPECT_EQ(confirmed, confirmFirst ? 1 : 0);
        EXPECT_EQ(canceled, confirmFirst ? 0 : 1);
        EXPECT_FALSE(root);
    }
}

TEST_F(DialogsTest, AConfirmationWhoseTextFitsHasNothingToScrollAndCanBeConfirmed) {
    auto* dialog = game::DialogConfirmController::Show("Turn it on?", onConfirm, onCancel);
    engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
    Step();
    Click(*root, "ConfirmButton");
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(root);
}

// A card fitted to a short text shows it all: however its height comes out in floats, nothing is
// left to scroll and Confirm is usable at once, on every screen; a longer text still needs reading.
TEST_F(DialogsTest, AConfirmationThatShowsItsWholeTextCanBeConfirmedOnEveryScreen) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{320, 480}, {390, 844}, {844, 390}, {720, 1280}, {1280, 720}, {1920, 1080}, {2560, 1440}};
    for (const Size size : sizes) {
        // The size is set before the dialog is shown, so the card is laid out for this screen from
        // the start.
        engine::Screen::SetSize(size.width, size.height);
        for (int lines = 1; lines <= 12; ++lines) {
            std::string text = "<size=10>Child lock</size>";
            for (int i = 0; i < lines; ++i) text += "\r\n<size=7>Line " + std::to_string(i) + ".</size>";
            const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                                      std::to_string(lines) + " lines";
            confirmed = 0;
            auto* dialog = game::DialogConfirmController::Show(text, onConfirm, onCancel);
            engine::Ref<engine::SceneObject> root = &dialog->sceneObject();
            Step();
            auto* view = Find(*root, "Scroll View").GetComponent<engine::ScrollRect>();
            // Less than half a pixel of range counts as nothing to scroll. A leftover of 0.3 from
            // rounding makes this false, and the first click must then confirm; with a range of 40
            // the same click must do nothing.
            const bool scrolls = view->ScrollRangePixels() >= 0.5f;
            Click(*root, "ConfirmButton");
            EXPECT_EQ(confirmed, scrolls ? 0 : 1) << label;
            // The dialog survives the first click only when its text scrolls. Reading to the end
            // then has to unlock it, so both ways finish with exactly one confirmation.
            if (root) {
                DragPastTheEnd(*root);
                Click(*root, "ConfirmButton");
            }
            EXPECT_EQ(confirmed, 1) << label;
            EXPECT_FALSE(root) << label;
        }
    }
}

TEST_F(DialogsTest, TheBackdropKeepsPointersFromTheScreensBehind) {
    engine::Ref<engine::SceneObject> root = &game::DialogController::Show("hello")->sceneObject();
    // Made after the dialog: its order, not the making, puts the dialog on top.
    auto& screens = world.scene.CreateObject("Canvas");
    screens.AddComponent<engine::Canvas>();
    auto& buttonObject = screens.CreateChild("Behind");
    // Below the panel, where only the backdrop lies over it.
    auto& buttonRect = buttonObject.AddComponent<engine::RectTransform>();
    buttonRect.setSizeDelta({200, 80});
    buttonRect.setAnchoredPosition({0, -580});
    buttonObject.AddComponent<engine::Image>();
    int behind = 0;
    buttonObject.AddComponent<engine::Button>().onClick.Add([&behind] { ++behind; });
    const engine::Vector2 at = Centre(buttonObject);
    Step();
    Click(at);
    EXPECT_EQ(behind, 0);
    Click(*root, "CloseButton");
    // The same point now reaches the button, which shows that the earlier zero came from the
    // backdrop and not from a button placed out of the pointer's way.
    Click(at);
    EXPECT_EQ(behind, 1);
}

// On a phone held either way the controls stay on the screen and large enough for a finger,
// also when the screen turns while the dialog is open.
TEST_F(DialogsTest, TheControlsFitTheScreenAndAFingerInBothOrientations) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{720, 1280}, {1280, 720}, {800, 480}, {1920, 1080}};
    for (const std::string& text : {LongText(), std::string("Turn it on?")}) {
        for (Size first : sizes) {
            // All sixteen pairs of sizes are tried for each text, including those where the size
            // stays the same, which cover a dialog that is never turned.
            for (Size then : sizes) {
                engine::Screen::SetSize(first.width, first.height);
                engine::Ref<engine::SceneObject> root =
                    &game::DialogConfirmController::Show(text, onConfirm, onCancel)->sceneObject();
                Step();
                engine::Screen::SetSize(then.width, then.height);
                Step(2);
                const std::string label = std::to_string(first.width) + "x" + std::to_string(first.height) +
                                          " then " + std::to_string(then.width) + "x" +
                                          std::to_string(then.height) + " " + text.substr(0, 8);
                // Dividing pixels by this scale gives canvas units: a button 144 pixels wide at a
                // scale of 1.5 measures 96. The limit of 95.9 leaves room for float error.
                const float scale = engine::Canvas::Of(*root)->scaleFactor();
                const engine::Rect panel = ScreenRect(Find(*root, "Panel"));
                EXPECT_GE(panel.xMin(), 0) << label;
                EXPECT_GE(panel.yMin(), 0) << label;
                EXPECT_LE(panel.xMax(), static_cast<float>(then.width)) << label;
                EXPECT_LE(panel.yMax(), static_cast<float>(then.height)) << label;
                std::vector<engine::Rect> controls;
                for (const char* name : {"ConfirmButton", "CancelButton", "CloseButton", "Scroll View"}) {
                    const engine::Rect r = ScreenRect(Find(*root, name));
                    EXPECT_TRUE(Inside(r, panel)) << name << " " << label;
                    if (std::string(name) != "Scroll View") {
                        // 96 canvas units is a fingertip on a 720 x 1280 phone.
                        EXPECT_GE(r.width / scale, 95.9f) << name << " " << label;
                        EXPECT_GE(r.height / scale, 95.9f) << name << " " << label;
                        // Each button is compared with those already in the list, so the three
                        // make three pairs. The scroll view is only checked against the panel.
                        for (const engine::Rect& other : controls)
                            EXPECT_FALSE(Overlap(r, other)) << name << " " << label;
                        controls.push_back(r);
                    }
                }
                // The dialog is removed directly, without an answer, and the step lets that finish
                // before the next one is shown.
                engine::Destroy(*root);
                Step();
            }
        }
    }
}

// The share of the screen behind that shows through the dialog at a point: what each image
// over it lets through, as drawn (its colour's and tint's alpha times its groups').
float ShowThrough(const engine::SceneObject& object, engine::Vector2 at) {
    // Layers multiply: an image of alpha 0.5 over one of 0.9 lets through 0.5 * 0.1 = 0.05. A
    // point with no image over it gives 1.
    float through = 1;
    // A hidden object draws nothing and neither do its children, so the whole branch counts as
    // fully clear.
    if (!object.activeInHierarchy()) return through;
    const auto* image = object.GetComponent<engine::Image>();
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (image && rect && engine::Canvas::Of(object)->ScreenRectOf(*rect).Contains(at))
        through *= 1 - std::clamp(image->color.a * image->tint.a * engine::CanvasGroup::AlphaOf(object), 0.0f, 1.0f);
    // Children are visited even when the point misses their parent, since a child's rectangle may
    // reach outside it.
    for (const auto& child : object.children()) through *= ShowThrough(*child, at);
    return through;
}

// The words of the screen behind must not be read through the card, and the disabled confirm
// button, half seen, shows the card's colour under it rather than the screen.
TEST_F(DialogsTest, TheScreenBehindDoesNotShowThroughTheCardOrTheDisabledConfirmButton) {
    for (const engine::Vector2 size : {engine::Vector2{720, 1280}, engine::Vector2{1280, 720}}) {
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        engine::SceneObject& root = game::DialogConfirmController::Show(LongText(), onConfirm, onCancel)->sceneObject();
        Step();
        engine::SceneObject& confirm = Find(root, "ConfirmButton");
        // The case rests on a disabled button; were it enabled, it could cover the screen by
        // itself and the check would say nothing about the card.
        ASSERT_FALSE(confirm.GetComponent<engine::Button>()->interactable);
        EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaOf(confirm), 0.5f);
        // At half alpha the button alone lets half the screen through, so what lies under it must
        // let through less than 0.002 for the product to stay below 0.001.
        EXPECT_LT(ShowThrough(root, Centre(confirm)), 1e-3f);
        for (const char* name : {"Scroll View", "Hint", "CancelButton"})
            EXPECT_LT(ShowThrough(root, Centre(Find(root, name))), 0.01f) << name;
        engine::Destroy(root);
        Step();
    }
}

TEST_F(DialogsTest, AShortMessageGetsASmallCardWithoutAScrollbar) {
    // Measures one dialog from showing to removal, returning the panel's height and handing the
    // scrollbar handle's alpha back through barAlpha.
    auto panelHeight = [this](const std::string& text, float& barAlpha) {
        engine::SceneObject& root = game::DialogController::Show(text)->sceneObject();
        Step();
        barAlpha = Find(root, "Handle").GetComponent<engine::Image>()->color.a;
        const float height = ScreenRect(Find(root, "Panel")).height;
        engine::Destroy(root);
        Step();
        return height;
    };
    // Each starts at a value its check would reject, so a helper that failed to set it could not
    // pass unnoticed.
    float longBar = 0, shortBar = 1;
    const float longPanel = panelHeight(LongText(), longBar);
    const float shortPanel = panelHeight("Sparks!", shortBar);
    EXPECT_LT(shortPanel, longPanel * 0.6f);
    EXPECT_GT(longBar, 0.5f);
    EXPECT_EQ(shortBar, 0);
}

TEST_F(DialogsTest, RegisteringAgainKeepsTheTemplatesTheDialogsHold) {
    const engine::ObjectTemplate* info = engine::Resources::LoadTemplate(game::kDialogTemplatePath);
    const engine::ObjectTemplate* confirm = engine::Resources::LoadTemplate(game::kDialogConfirmTemplatePath);
    ASSERT_TRUE(info && confirm);
    // The fixture's constructor has registered the templates once already, so this is the second
    // time. The pointers have to stay the same, as a replaced template would leave its holders
    // with the old address.
    game::RegisterDialogTemplates();
    EXPECT_EQ(engine::Resources::LoadTemplate(game::kDialogTemplatePath), info);
    EXPECT_EQ(engine::Resources::LoadTemplate(game::kDialogConfirmTemplatePath), confirm);
}

}  // namespace
