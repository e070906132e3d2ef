// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen, dialog and the gallery laid out at the screen sizes people have, measured with
// the shipped fonts as they are drawn, in every language the toy speaks: every word inside its
// box, every control on the screen, apart from the others and large enough for a finger, also
// after the screen changes size; and in a translation no line left in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/sdl/TextRenderer.h"
#include "engine/assets/Resources.h"
#include "engine/platform/ScreenLock.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "engine/core/Time.h"
#include "engine/ui/Toggle.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GalleryScene.h"
#include "game/GameStates/SettingsState.h"
#include "toolkit/GUI/Popup.h"
#include "tests/game/support/ScreensFixture.h"

namespace {

namespace Paths = game::ScenePaths;

struct Size {
    int width, height;
};
const Size kSizes[] = {{320, 480},   {480, 800},   {800, 480},   {390, 844},   {844, 390},
                       {720, 1280},  {1280, 720},  {768, 1024},  {1024, 768},  {1080, 2400},
                       {2400, 1080}, {1920, 1080}, {2560, 1440}, {500, 680},   {3840, 2160}};

std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// English and every catalogue the build compiled.
std::vector<std::string> Languages() {
    std::vector<std::string> codes = {"en"};
    std::istringstream list(FIREWORKS_LANGUAGES);
    for (std::string code; list >> code;) codes.push_back(code);
    return codes;
}

// The lines a label shows, its tags taken out.
std::vector<std::string> ShownLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const engine::TextSpan& span : engine::ParseRichText(text, 40, engine::Color::white(), true, 1)) {
        if (span.lineBreak) lines.emplace_back();
        else lines.back() += span.text;
    }
    return lines;
}

// What a translated screen may show: the catalogue's lines (a text with a place for a number,
// the grown-ups' gate's, with each of the catalogue's number words in it), and names that stay as
// they are.
std::set<std::string> TranslatedLines(const engine::Catalogue& catalogue) {
    std::set<std::string> lines = {"Fireworks", "\xC3\x97", "i", "\xE2\x86\x90", "Merrowbell", "Dandlewick"};
    for (const auto& [id, text] : catalogue.Entries()) {
        for (const std::string& line : ShownLines(text)) lines.insert(line);
        const std::size_t slot = text.find("{0}");
        if (slot == std::string::npos) continue;
        for (const char* number : game::GrownUpGate::kNumberWords)
            if (const std::string* word = catalogue.Find(number))
                for (const std::string& line : ShownLines(text.substr(0, slot) + *word + text.substr(slot + 3)))
                    lines.insert(line);
    }
    return lines;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b, float e = 0.5f) {
    return a.xMin() < b.xMax() - e && b.xMin() < a.xMax() - e && a.yMin() < b.yMax() - e && b.yMin() < a.yMax() - e;
}
bool Inside(const engine::Rect& inner, const engine::Rect& outer, float e = 0.5f) {
    return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMax() <= outer.yMax() + e;
}
// The gap between two rectangles that do not overlap (0 when they touch).
float Gap(const engine::Rect& a, const engine::Rect& b) {
    const float dx = std::max({0.0f, b.xMin() - a.xMax(), a.xMin() - b.xMax()});
    const float dy = std::max({0.0f, b.yMin() - a.yMax(), a.yMin() - b.yMax()});
    return std::max(dx, dy);
}
bool IsAncestor(const engine::SceneObject& ancestor, const engine::SceneObject& object) {
    for (const engine::SceneObject* at = object.parent(); at; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}
std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.name;
    for (const engine::SceneObject* at = object.parent(); at; at = at->parent()) path = at->name + "/" + path;
    return path;
}

// Checks one screen (a panel, a dialog, a canvas) as it is drawn now.
class LayoutCheck {
public:
    // With translated, every line shown must be one of them.
    LayoutCheck(engine::FontMetrics& metrics, std::string where, const std::set<std::string>* translated = nullptr)
        : metrics_(metrics), where_(std::move(where)), translated_(translated) {}

    void Check(const engine::SceneObject& root) {
        items_.clear();
        Collect(root, nullptr);
        const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
        const engine::Rect screen(0, 0, width, height);
        // A dp is the shorter side / 360 px, never under a pixel; a target is 48 dp and never under 48 px.
        const float dp = std::max(1.0f, std::min(width, height) / 360);
        ASSERT_FALSE(items_.empty()) << where_ << " " << PathOf(root);
        for (const Item& item : items_) {
            const std::string at = where_ + " " + PathOf(*item.object);
            // What scrolls in a view is cut by the view, and only has to fit across it; it is
            // measured against what scrolls with it.
            const Item* view = ViewOf(item);
            if (!view) {
                EXPECT_TRUE(Inside(item.rect, screen)) << at << " leaves the screen";
            } else {
                EXPECT_GE(item.rect.xMin(), view->rect.xMin() - 0.5f) << at << " sticks out of its view";
                EXPECT_LE(item.rect.xMax(), view->rect.xMax() + 0.5f) << at << " sticks out of its view";
            }
            if (item.kind == Kind::Target) {
                EXPECT_GE(std::min(item.full.width, item.full.height), 48 * dp - 0.01f) << at << " is under 48 dp";
                // 16 dp between targets: 32 canvas units.
                for (const Item& other : items_) {
                    if (&other != &item && other.kind == Kind::Target && ViewOf(other) == view &&
                        !Overlap(item.rect, other.rect)) {
                        EXPECT_GE(Gap(item.rect, other.rect) / item.scale, 31.9f)
                            << at << " is close to " << PathOf(*other.object);
                    }
                }
            }
            if (item.container >= 0) {
                const Item& box = items_[static_cast<std::size_t>(item.container)];
                if (box.kind != Kind::View) {
                    EXPECT_TRUE(Inside(item.rect, box.rect)) << at << " sticks out of " << PathOf(*box.object);
                }
            }
            for (const Item& other : items_) {
                if (&other <= &item || ViewOf(other) != view || IsAncestor(*item.object, *other.object) ||
                    IsAncestor(*other.object, *item.object))
                    continue;
                EXPECT_FALSE(Overlap(item.rect, other.rect)) << at << " overlaps " << PathOf(*other.object);
            }
        }
    }

private:
    enum class Kind { Target, Bar, View, Card, Label };
    struct Item {
        const engine::SceneObject* object;
        Kind kind;
        engine::Rect rect;  // the part in sight
        engine::Rect full;
        float scale;
        int container;  // the nearest item it lies in, or -1
    };

    // The nearest scroll view the item lies in, or none.
    const Item* ViewOf(const Item& item) const {
        for (int at = item.container; at >= 0; at = items_[static_cast<std::size_t>(at)].container)
            if (items_[static_cast<std::size_t>(at)].kind == Kind::View) return &items_[static_cast<std::size_t>(at)];
        return nullptr;
    }

    static engine::Rect ViewportOf(const engine::SceneObject& view) {
        const auto* scroll = view.GetComponent<engine::ScrollRect>();
        const engine::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
        return viewport ? engine::Canvas::Of(view)->ScreenRectOf(*viewport) : RectOf(view);
    }
    static engine::Rect RectOf(const engine::SceneObject& object) {
        return engine::Canvas::Of(object)->ScreenRectOf(*object.GetComponent<engine::RectTransform>());
    }

    void Collect(const engine::SceneObject& object, const engine::SceneObject* control) {
        if (!object.activeInHierarchy() || !(engine::CanvasGroup::AlphaOf(object) > 0)) return;
        const engine::Canvas* canvas = engine::Canvas::Of(object);
        if (!canvas || canvas->renderMode == engine::RenderMode::WorldSpace) return;
        const bool hasRect = object.GetComponent<engine::RectTransform>() != nullptr;
        const engine::Selectable* selectable = object.GetComponent<engine::Selectable>();
        const bool target = object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>();
        if (const auto* text = object.GetComponent<engine::Text>(); text && hasRect && !text->text.empty())
            CheckText(*text, control);
        std::optional<Kind> kind;
        if (target) kind = Kind::Target;
        else if (selectable) kind = Kind::Bar;
        else if (object.GetComponent<engine::ScrollRect>()) kind = Kind::View;
        else if (object.GetComponent<engine::Image>() && object.Find("Glass")) kind = Kind::Card;
        else if (object.GetComponent<engine::Text>() && !control && !object.GetComponent<engine::Text>()->text.empty())
            kind = Kind::Label;
        if (kind && hasRect) {
            int container = -1;
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (IsAncestor(*items_[i].object, object)) container = static_cast<int>(i);  // the nearest: collected last
            engine::Rect rect = RectOf(object);
            // What lies in a scroll view is seen, and taken by pointers, only within its viewport:
            // its part there is what counts, and a part scrolled wholly out of sight is not there.
            // The nearest view above it, through the cards and controls between.
            int viewAt = container;
            while (viewAt >= 0 && items_[static_cast<std::size_t>(viewAt)].kind != Kind::View)
                viewAt = items_[static_cast<std::size_t>(viewAt)].container;
            if (viewAt >= 0) {
                const engine::Rect view = ViewportOf(*items_[static_cast<std::size_t>(viewAt)].object);
                const float x0 = std::max(rect.xMin(), view.xMin()), x1 = std::min(rect.xMax(), view.xMax());
                const float y0 = std::max(rect.yMin(), view.yMin()), y1 = std::min(rect.yMax(), view.yMax());
                if (!(x1 - x0 > 0.5f && y1 - y0 > 0.5f)) kind.reset();
                // Only its height is cut: it still has to fit across the view in full.
                else rect = engine::Rect::MinMaxRect(rect.xMin(), y0, rect.xMax(), y1);
            }
            if (kind) items_.push_back({&object, *kind, rect, RectOf(object), canvas->scaleFactor(), container});
        }
        const engine::SceneObject* inside = control ? control : (selectable ? &object : nullptr);
        for (const auto& child : object.children()) Collect(*child, inside);
    }

    // The words as the renderer lays them out: every line inside the box, at a readable size,
    // clear of the icon or switch beside it.
    void CheckText(const engine::Text& text, const engine::SceneObject* control) {
        const engine::SceneObject& object = text.sceneObject();
        const std::string at = where_ + " " + PathOf(object) + " \"" + text.text.substr(0, 24) + "\"";
        const engine::Canvas& canvas = *engine::Canvas::Of(object);
        const engine::Rect box = RectOf(object);
        engine::TextSettings settings;
        settings.size = text.fontSize;
        settings.scale = canvas.scaleFactor();
        settings.width = static_cast<float>(std::lround(box.width));
        settings.height = static_cast<float>(std::lround(box.height));
        settings.alignment = text.alignment;
        settings.wordWrap = text.wordWrap;
        settings.richText = text.richText;
        settings.sizeTagScale = text.sizeTagScale;
        const engine::TextLayout layout = engine::LayoutText(text.text, settings, metrics_);
        if (translated_) {
            for (const std::string& line : ShownLines(text.text)) {
                // Numbers (the bedtime's minutes, the gate's digits) are the same in every language.
                const bool number = line.find_first_not_of("0123456789") == std::string::npos;
                EXPECT_TRUE(number || translated_->count(line)) << at << ": \"" << line << "\" is not translated";
            }
        }
        engine::Rect ink;
        bool any = false;
        for (const engine::TextLine& line : layout.lines) {
            for (const engine::TextRun& run : line.runs) {
                if (run.text.find_first_not_of(' ') == std::string::npos) continue;
                const engine::Rect r(box.xMin() + run.x, box.yMax() - line.y - line.height, run.width, line.height);
                EXPECT_TRUE(Inside(r, box, 1.0f)) << at << ": \"" << run.text << "\" is cut";
                ink = any ? engine::Rect::MinMaxRect(std::min(ink.xMin(), r.xMin()), std::min(ink.yMin(), r.yMin()),
                                                     std::max(ink.xMax(), r.xMax()), std::max(ink.yMax(), r.yMax()))
                          : r;
                any = true;
            }
        }
        const bool glyphIcon = object.parent() && object.parent()->name == "Icon";
        // 22 sp on a control, 18 sp for the rest: two canvas units a sp.
        const int least = control ? 44 : 36;
        if (!glyphIcon) {
            for (const engine::TextSpan& span :
                 engine::ParseRichText(text.text, text.fontSize, text.color, text.richText, text.sizeTagScale)) {
                if (!span.lineBreak && !span.text.empty()) {
                    EXPECT_GE(span.size, least) << at << " is too small";
                }
            }
        }
        if (!control || !any || glyphIcon) return;
        for (const char* name : {"Content/Icon", "Track", "Checkmark"}) {
            if (const engine::SceneObject* part = control->Find(name); part && part != &object) {
                EXPECT_FALSE(Overlap(ink, RectOf(*part))) << at << " runs into its " << name;
            }
        }
    }

    engine::FontMetrics& metrics_;
    std::string where_;
    const std::set<std::string>* translated_;
    std::vector<Item> items_;
};

// The screens in one language (English unless a test says otherwise).
class LayoutFixture : public testing_support::ScreensFixture {
protected:
    void SetUpIn(const std::string& code) {
        ScreensFixture::SetUp();
        language = code;
        if (code != "en") {
            ASSERT_EQ(engine::Translation::ChooseAndUse({code}, FIREWORKS_LOCALE_DIR, {}, true).language, code);
            translated = TranslatedLines(*engine::Translation::Current());
        }
        engine::Resources::SetAssetsFolder(FIREWORKS_SOURCE_DIR "/assets");
        metrics = std::make_shared<sdlbackend::TtfFontMetrics>(FIREWORKS_SOURCE_DIR "/assets");
        engine::TextMeasure::SetMetrics(metrics);
        // A phone with the screen-pinning plugin, so that its switch and confirmation are there.
        UseDevice(true, true);
    }
    void SetUp() override { SetUpIn("en"); }
    void TearDown() override {
        engine::TextMeasure::SetMetrics(nullptr);
        ScreensFixture::TearDown();
    }

    void SetSize(Size s) {
        engine::Screen::SetSize(s.width, s.height);
        Step(2);
    }
    // At the size it was reached at, then turned into the other size and back.
    void CheckHere(const std::string& path, Size size, Size then, const std::string& what) {
        auto check = [&](Size at) {
            LayoutCheck(*metrics, language + ": " + what + " at " + Name(at) + " (reached at " + Name(size) + ")",
                        translated.empty() ? nullptr : &translated)
                .Check(Object(path));
        };
        check(size);
        SetSize(then);
        check(then);
        SetSize(size);
        check(size);
    }

    std::string language;
    std::shared_ptr<sdlbackend::TtfFontMetrics> metrics;
    std::set<std::string> translated;
};

class LayoutTest : public LayoutFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override { SetUpIn(GetParam()); }
};
using GalleryLayoutTest = LayoutFixture;

constexpr const char* kInformation = "DialogTemplate(Clone)";
constexpr const char* kConfirmation = "DialogConfirmTemplate(Clone)";

TEST_P(LayoutTest, EveryScreenAndDialogFitsEveryShapeAndFollowsItWhenItChanges) {
    constexpr int kCount = static_cast<int>(std::size(kSizes));
    for (int i = 0; i < kCount; ++i) {
        const Size size = kSizes[i], then = kSizes[(i + 5) % kCount];
        engine::Screen::SetSize(size.width, size.height);
        SeenThisVersion();
        Start();
        Step(40);  // the splash is up
        CheckHere(Paths::kSplash, size, then, "splash");
        Step(400);
        CheckHere(Paths::kMenuPanel, size, then, "menu");

        Click(Paths::kWhatsNewButton);
        CheckHere(kInformation, size, then, "What's New");
        Click(std::string(kInformation) + "/Panel/OkButton");

        Click(Paths::kPrivacyPolicyButton);
        CheckHere(kGate, size, then, "the grown-ups' gate");
        Click(std::string(kGate) + "/Panel/CloseButton");

        Click(Paths::kSettingsButton);
        Step(60);
        CheckHere(Paths::kSettingsPanel, size, then, "settings");
        Click(Paths::kFireworksShowInfoButton);
        CheckHere(kInformation, size, then, "a short information");
        Click(std::string(kInformation) + "/Panel/OkButton");
        ASSERT_TRUE(ScrollIntoView(Paths::kScreenPinningInfoButton)) << Name(size);
        Click(Paths::kScreenPinningInfoButton);
        CheckHere(kInformation, size, then, "the pinning information");
        Click(std::string(kInformation) + "/Panel/OkButton");
        ASSERT_TRUE(ScrollIntoView(Paths::kScreenPinningToggle)) << Name(size);
        Click(Paths::kScreenPinningToggle);
        CheckHere(kConfirmation, size, then, "the pinning confirmation");
        Click(std::string(kConfirmation) + "/Panel/CancelButton");
        // The last rows, scrolled into sight where the card scrolls, and the bedtime's information.
        ASSERT_TRUE(ScrollIntoView(Paths::kBedtimeChoices[3])) << Name(size);
        CheckHere(Paths::kSettingsPanel, size, then, "settings at their end");
        ASSERT_TRUE(ScrollIntoView(Paths::kBedtimeInfoButton)) << Name(size);
        Click(Paths::kBedtimeInfoButton);
        CheckHere(kInformation, size, then, "the bedtime's information");
        Click(std::string(kInformation) + "/Panel/OkButton");
        Click(std::string(Paths::kSettingsPanel) + "/BackButton");
        Step(60);

        Click(Paths::kCreditsButton);
        Step(60);
        CheckHere(Paths::kCreditsPanel, size, then, "credits");
        Click(std::string(Paths::kCreditsPanel) + "/BackButton");
        Step(60);

        Click(Paths::kPlayButton);
        Step(60);
        CheckHere(Paths::kPlayPanel, size, then, "play");
        ASSERT_EQ(State(), "PlayState") << Name(size);
    }
}

// A desktop's child lock has texts of its own behind the same switch.
TEST_P(LayoutTest, TheDesktopsChildLockTextsFitEveryShape) {
    struct QuietLock : engine::ScreenLock {
        void Lock() override {}
        void Unlock() override {}
        bool IsLocked() const override { return false; }
    } lock;
    engine::JavaBridge::SetCurrent(nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::ScreenLock::Install(&lock);
    constexpr int kCount = static_cast<int>(std::size(kSizes));
    for (int i = 0; i < kCount; ++i) {
        const Size size = kSizes[i], then = kSizes[(i + 7) % kCount];
        engine::Screen::SetSize(size.width, size.height);
        SeenThisVersion();
        Start();
        Step(400);
        Click(Paths::kSettingsButton);
        Step(60);
        ASSERT_TRUE(ScrollIntoView(Paths::kScreenPinningInfoButton)) << Name(size);
        Click(Paths::kScreenPinningInfoButton);
        CheckHere(kInformation, size, then, "the child lock's information");
        Click(std::string(kInformation) + "/Panel/OkButton");
        ASSERT_TRUE(ScrollIntoView(Paths::kScreenPinningToggle)) << Name(size);
        Click(Paths::kScreenPinningToggle);
        CheckHere(kConfirmation, size, then, "the child lock's confirmation");
        EXPECT_NE(Get<engine::Text>(std::string(kConfirmation) + "/Panel/Scroll View/DialogText")
                      .text.find(engine::Tr(game::SettingsState::kChildLockConfirmBody)),
                  std::string::npos)
            << Name(size);
        Click(std::string(kConfirmation) + "/Panel/CancelButton");
    }
    engine::ScreenLock::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LayoutTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& language) { return language.param; });


// The gallery as "--scene gallery" opens it, in English (its words are for developers, not
// translated): its show on the effects page (the message box over
// it, popups stacked in their area), then the widgets page a tab away.
TEST_F(GalleryLayoutTest, TheGalleryFitsEveryShapeAndFollowsItWhenItChanges) {
    game::RegisterGalleryScene();
    constexpr int kCount = static_cast<int>(std::size(kSizes));
    // Popups climb to their place and re-measure their words after a change of size.
    constexpr int kSettle = 40;
    auto checkAcross = [&](const std::string& path, Size size, Size then, const std::string& what) {
        auto check = [&](Size at) {
            LayoutCheck(*metrics, "the gallery's " + what + " at " + Name(at) + " (opened at " + Name(size) + ")")
                .Check(Object(path));
        };
        check(size);
        SetSize(then);
        Step(kSettle);
        check(then);
        SetSize(size);
        Step(kSettle);
        check(size);
    };
    for (int i = 0; i < kCount; ++i) {
        const Size size = kSizes[i], then = kSizes[(i + 5) % kCount];
        engine::Screen::SetSize(size.width, size.height);
        world_ = std::make_unique<engine::World>();
        ASSERT_NE(world_->LoadScene(game::kGallerySceneName), nullptr);
        Step(150);  // the show's message box up and its three popups made
        checkAcross("Canvas/MessageBox", size, then, "message box");
        Click("Canvas/MessageBox/Button");
        const auto* area = Object(game::kPopupAreaPath).GetComponent<toolkit::Popup>();
        ASSERT_GE(area->Popups.size(), 1u) << Name(size);
        checkAcross("Canvas", size, then, "effects page");
        // Still the show's popups: the next comes at 5.7 s.
        ASSERT_LT(engine::Time::time(), 5.6) << "a popup of the show would be climbing";

        Click("Canvas/WidgetsTab");
        checkAcross("Canvas", size, then, "widgets page");
    }
}

}  // namespace
