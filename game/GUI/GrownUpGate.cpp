// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/GrownUpGate.h"

#include <algorithm>
#include <utility>

#include "engine/platform/Application.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/text/Translation.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/GUI/DialogTemplates.h"
#include "game/GUI/Look.h"
#include "game/GUI/SceneWidgets.h"
#include "game/GUI/TextFitController.h"
#include "toolkit/Touch/TouchManager.h"

namespace game {

namespace W = SceneWidgets;
using engine::Vector2;

const char* const GrownUpGate::kTitle = engine::TrNoop("For grown-ups");
const char* const GrownUpGate::kInstructions = engine::TrNoop(
    // TRANSLATORS: {0} is one of the number words below (one to nine), put in as it is. Word it
    // so that the number asked for cannot be mistaken for the three seconds.
    "To open the page in your browser, press and hold the number {0} for three seconds.");
// TRANSLATORS: the numbers the gate asks for, each as a word in the instructions' {0}; each one
// different.
const char* const GrownUpGate::kNumberWords[9] = {engine::TrNoop("one"),  engine::TrNoop("two"),
                                                  engine::TrNoop("three"), engine::TrNoop("four"),
                                                  engine::TrNoop("five"), engine::TrNoop("six"),
                                                  engine::TrNoop("seven"), engine::TrNoop("eight"),
                                                  engine::TrNoop("nine")};

namespace {
constexpr float kMaxWidth = 860, kScreenMargin = 24, kInset = 32, kTopRow = 12 + Look::kMinTarget + 12;
constexpr float kBarHeight = 16;
constexpr float kTextHeight = Look::kBodySize * Look::kLineHeight * 4 + 6;  // four lines, room for other languages
constexpr float kMaxNumber = 160;
constexpr int kNumberTextSize = 72;  // a line of it fits the smallest number button

// A rectangle anchored at the panel's top centre: its centre x from the middle, its top y down.
void FromTop(engine::SceneObject& object, float x, float top, Vector2 size) {
    W::PlaceAt(object, {0.5f, 1}, {0, 0}, size);
    auto* rt = object.GetComponent<engine::RectTransform>();
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchoredPosition({x, -top - size.y * 0.5f});
}
}  // namespace

void GateNumber::OnPointerDown(const engine::PointerEventData& data) {
    held.insert(data.pointerId);
    pressedThisFrame = true;
}

GrownUpGate* GrownUpGate::Show(const std::string& url) {
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene) return nullptr;
    auto& root = scene->CreateObject("GrownUpGate");
    auto& canvas = root.AddComponent<engine::Canvas>();
    Look::Scale(canvas);
    canvas.sortingOrder = kDialogSortingOrder;
    canvas.Refresh();
    auto& gate = root.AddComponent<GrownUpGate>();
    gate.url_ = url;
    gate.Build();
    return &gate;
}

void GrownUpGate::Build() {
    engine::SceneObject& root = sceneObject();
    // The screen behind is dimmed and takes no pointer while the gate is open.
    auto& backdrop = root.CreateChild("Backdrop");
    W::Fill(backdrop);
    W::AddImage(backdrop, {0, 0, 0, 0.8f}, true);
    auto& panel = root.CreateChild("Panel");
    W::Place(panel, {0, 0}, {672, 560});
    W::MakeGlass(panel, 32);
    if (engine::SceneObject* glass = panel.Find("Glass")) glass->GetComponent<engine::Image>()->color.a = 0.96f;
    panel_ = panel.GetComponent<engine::RectTransform>();
    W::AddLabel(panel, "Title", engine::Tr(kTitle), Look::kHeadingSize, engine::TextAnchor::MiddleLeft, true, Look::kTitle);
    auto& close = W::AddButton(panel, "CloseButton", "\xC3\x97", Look::kSlate, W::Icon::None,  // U+00D7
                               {Look::kMinTarget, Look::kMinTarget}, 56);
    close.onClick.Add([this] { Close(); });
    instructions_ = &W::AddLabel(panel, "Instructions", "", Look::kBodySize, engine::TextAnchor::MiddleCenter, false,
                                 Look::kText);
    for (int i = 0; i < kNumbers; ++i) {
        auto& button = W::AddButton(panel, "Number" + std::to_string(i), "", Look::kViolet, W::Icon::None,
                                    {kMaxNumber, kMaxNumber}, kNumberTextSize);
        numbers_[static_cast<std::size_t>(i)] = &button.sceneObject().AddComponent<GateNumber>();
    }
    auto& bar = panel.CreateChild("Progress");
    W::Place(bar, {0, 0}, {600, kBarHeight});
    W::AddImage(bar, Look::kOff, false, engine::ImageShape::RoundedRectangle, kBarHeight * 0.5f);
    auto& fill = bar.CreateChild("Fill");
    progress_ = &W::PlaceAt(fill, {0, 0.5f}, {0, 0}, {0, kBarHeight});
    W::AddImage(fill, Look::kWarm, false, engine::ImageShape::RoundedRectangle, kBarHeight * 0.5f);
    AskAgain();
    Layout();
}

void GrownUpGate::AskAgain() {
    // Four different numbers from one to nine, one of them asked for by name.
    std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < kNumbers; ++i) std::swap(digits[static_cast<std::size_t>(i)],
                                                 digits[static_cast<std::size_t>(engine::Random::Range(i, 9))]);
    asked_ = digits[static_cast<std::size_t>(engine::Random::Range(0, kNumbers))];
    for (int i = 0; i < kNumbers; ++i) {
        GateNumber* number = numbers_[static_cast<std::size_t>(i)].Get();
        if (!number) continue;
        number->digit = digits[static_cast<std::size_t>(i)];
        // A finger still down from before counts for nothing: a hold starts with a press on the
        // number asked for, not by the numbers moving under a finger left where it was.
        number->held.clear();
        if (engine::SceneObject* label = number->sceneObject().Find("Content/Label"))
            label->GetComponent<engine::Text>()->text = "<b>" + std::to_string(number->digit) + "</b>";
    }
    if (engine::Text* text = instructions_.Get()) {
        std::string words = engine::Tr(kInstructions);
        // A translation that lost its {0} still shows its words, with the number after them.
        const std::size_t slot = words.find("{0}");
        const std::string number = engine::Tr(kNumberWords[asked_ - 1]);
        if (slot == std::string::npos) words += " " + number;
        else words.replace(slot, 3, number);
        text->text = words;
    }
    held_ = 0;
}

void GrownUpGate::Layout() {
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    const engine::RectTransform* area = canvas ? canvas->rectTransform() : nullptr;
    engine::RectTransform* panel = panel_.Get();
    if (!area || !panel) return;
    const Vector2 c = area->rect().size();
    if (c == laidOutFor_) return;
    laidOutFor_ = c;
    const float width = std::min(c.x - 2 * kScreenMargin, kMaxWidth), inner = width - 2 * kInset;
    const float number = std::min(kMaxNumber, (inner - (kNumbers - 1) * Look::kGap) / kNumbers);
    const float numbersTop = kTopRow + 8 + kTextHeight + 16, barTop = numbersTop + number + 28;
    const float height = barTop + kBarHeight + kInset;
    panel->setSizeDelta({width, height});
    panel->setAnchoredPosition({0, 0});
    engine::SceneObject& p = panel->sceneObject();
    const float closeX = width * 0.5f - 12 - Look::kMinTarget * 0.5f;
    FromTop(*p.Find("CloseButton"), closeX, 12, {Look::kMinTarget, Look::kMinTarget});
    const float titleWidth = width - kInset - 12 - Look::kMinTarget - Look::kGap;
    FromTop(*p.Find("Title"), -width * 0.5f + kInset + titleWidth * 0.5f, 12, {titleWidth, Look::kMinTarget});
    FromTop(*p.Find("Instructions"), 0, kTopRow + 8, {inner, kTextHeight});
    const float row = kNumbers * number + (kNumbers - 1) * Look::kGap;
    for (int i = 0; i < kNumbers; ++i) {
        const float x = -row * 0.5f + number * 0.5f + static_cast<float>(i) * (number + Look::kGap);
        FromTop(*p.Find("Number" + std::to_string(i)), x, numbersTop, {number, number});
    }
    FromTop(*p.Find("Progress"), 0, barTop, {inner, kBarHeight});
    // Its words fitted to their boxes now, not a frame later: a longer language's title would
    // show cut in the gate's first frame.
    for (const char* label : {"Title", "Instructions"})
        if (auto* fit = p.Find(label)->GetComponent<TextFitController>()) fit->Fit();
}

void GrownUpGate::Update() {
    if (done_) return;
    bool wrongPress = false;
    GateNumber* askedNumber = nullptr;
    for (auto& ref : numbers_) {
        GateNumber* number = ref.Get();
        if (!number) continue;
        if (number->pressedThisFrame && number->digit != asked_) wrongPress = true;
        number->pressedThisFrame = false;
        if (number->digit == asked_) askedNumber = number;
    }
    if (wrongPress) {
        AskAgain();
        return;
    }
    // One pointer in all, holding the number asked for.
    const bool holding = askedNumber && askedNumber->held.size() == 1 && toolkit::TouchManager::GetTouches().size() == 1;
    held_ = holding ? held_ + engine::Time::deltaTime() : 0;
    if (held_ < kHoldSeconds) return;
    done_ = true;
    const std::string url = url_;
    engine::Destroy(sceneObject());
    engine::Application::OpenURL(url);
}

void GrownUpGate::LateUpdate() {
    Layout();
    if (engine::RectTransform* fill = progress_.Get()) {
        const float share = std::clamp(held_ / kHoldSeconds, 0.0f, 1.0f);
        const float width = fill->parentRectTransform() ? fill->parentRectTransform()->rect().width : 0;
        fill->setSizeDelta({width * share, kBarHeight});
        fill->setAnchoredPosition({0, 0});
    }
}

void GrownUpGate::Close() {
    done_ = true;
    engine::Destroy(sceneObject());
}

}  // namespace game
