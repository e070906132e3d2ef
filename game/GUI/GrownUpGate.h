// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grown-ups' gate before a link leaves the toy: a card over a dimmed screen that asks, in
// words, to press and hold one of four numbers for three seconds. A child who cannot read yet
// does not know which one, and taps are far too short; a grown-up passes in a few seconds.
// Only a single finger (or the mouse) held on the named number counts: a second finger anywhere
// or a lift starts the hold again, and a press on another number asks for a new one (the
// numbers change places). Passed, the page opens in the system's browser and the gate closes;
// its close control, and Escape or Back (BackKeyController), close it with nothing opened.
// The gate lives on a canvas of its own at the dialogs' sorting order.
#include <array>
#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

namespace game {

// On each number of the gate: which pointers hold it down now.
class GateNumber : public engine::Behaviour, public engine::PointerHandler {
public:
    int digit = 0;
    std::set<int> held;
    bool pressedThisFrame = false;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override { held.erase(data.pointerId); }
    void OnPointerExit(const engine::PointerEventData& data) override { held.erase(data.pointerId); }
    void OnDisable() override { held.clear(); }
};

class GrownUpGate : public engine::Behaviour {
public:
    static constexpr float kHoldSeconds = 3;
    static constexpr int kNumbers = 4;

    // The gate's words, for parents.
    static const char* const kTitle;
    static const char* const kInstructions;  // "{0}" stands for the number in words
    static const char* const kNumberWords[9];  // one .. nine

    // Opens a gate in the active scene in front of url; the page opens only once it is passed.
    static GrownUpGate* Show(const std::string& url);

    // Closed with nothing opened.
    void Close();
    const std::string& url() const { return url_; }
    int asked() const { return asked_; }
    float heldSeconds() const { return held_; }

    void Update() override;
    void LateUpdate() override;

private:
    void Build();
    void AskAgain();
    void Layout();

    std::string url_;
    int asked_ = 0;  // the digit asked for
    float held_ = 0;
    bool done_ = false;
    std::array<engine::Ref<GateNumber>, kNumbers> numbers_;
    engine::Ref<engine::Text> instructions_;
    engine::Ref<engine::RectTransform> panel_, progress_;
    engine::Vector2 laidOutFor_;
};

}  // namespace game
