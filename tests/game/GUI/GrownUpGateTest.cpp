// SPDX-License-Identifier: GPL-3.0-or-later
// The grown-ups' gate before every link out of the toy, worked through the engine's input as a
// parent and as a child would: the page opens only for the number asked for in words, held for
// three seconds by one finger; the gate closes without opening anything; no child's tapping
// gets through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "game/GUI/GrownUpGate.h"
#include "game/Settings/WebAddresses.h"
#include "tests/game/support/ScreensFixture.h"

namespace {

namespace Paths = game::ScenePaths;
using engine::InputEvent;
using engine::TouchPhase;
using game::GrownUpGate;

constexpr int kSecond = 64;  // frames

class GrownUpGateTest : public testing_support::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        SeenThisVersion();
        Start();
    }
    std::string Number(int i) { return std::string(kGate) + "/Panel/Number" + std::to_string(i); }
    // A number the gate shows but does not ask for.
    std::string WrongNumber() {
        const std::string asked = GateButtonAsked();
        for (int i = 0; i < GrownUpGate::kNumbers; ++i)
            if (Number(i) != asked) return Number(i);
        return "";
    }
    void Press(int finger, engine::Vector2 at) {
        engine::Input::Enqueue(InputEvent::TouchAt(finger, TouchPhase::Began, at.x, at.y));
    }
    void Lift(int finger, engine::Vector2 at) {
        engine::Input::Enqueue(InputEvent::TouchAt(finger, TouchPhase::Ended, at.x, at.y));
    }
};

TEST_F(GrownUpGateTest, EachLinkOpensOnlyOnceItsGateIsPassed) {
    const struct {
        const char* screen;  // the button leading to its screen, or null for the menu
        const char* button;
        const char* url;
    } links[] = {
        {nullptr, Paths::kPrivacyPolicyButton, game::WebAddresses::kPrivacyPolicy},
        {Paths::kCreditsButton, Paths::kMerrowbellButton, game::WebAddresses::kMerrowbellChannel},
        {Paths::kCreditsButton, Paths::kDandlewickButton, game::WebAddresses::kDandlewickChannel},
    };
    for (const auto& link : links) {
        Start();
        opened.clear();
        if (link.screen) Click(link.screen);
        const std::string state = State();
        Click(link.button);
        ASSERT_TRUE(GateOpen()) << link.url;
        EXPECT_TRUE(opened.empty()) << link.url;
        Step(10 * kSecond);
        EXPECT_TRUE(opened.empty()) << "an open gate opens nothing by itself";
        PassGate();
        EXPECT_EQ(opened, std::vector<std::string>{link.url});
        EXPECT_FALSE(GateOpen());
        EXPECT_EQ(State(), state);
    }
}

TEST_F(GrownUpGateTest, OnlyOneFingerHeldOnTheNumberAskedForForThreeSecondsPassesIt) {
    Click(Paths::kPrivacyPolicyButton);
    const engine::Vector2 card = CentreOf(Object(std::string(kGate) + "/Panel/Title"));
    struct Try {
        const char* label;
        std::function<void()> run;
    };
    const Try tries[] = {
        {"the number asked for, lifted just before three seconds",
         [&] { Hold(GateButtonAsked(), 3 * kSecond - 4); }},
        {"another number, held long", [&] { Hold(WrongNumber(), 5 * kSecond); }},
        {"the number asked for with a second finger on the card",
         [&] {
             const engine::Vector2 at = CentreOf(Object(GateButtonAsked()));
             Press(90, card);
             Press(91, at);
             Step(4 * kSecond);
             Lift(90, card);
             Lift(91, at);
             Step(1);
         }},
        {"the number asked for, held twice for two seconds",
         [&] {
             Hold(GateButtonAsked(), 2 * kSecond);
             Hold(GateButtonAsked(), 2 * kSecond);
         }},
        {"the number asked for, slid off after two seconds and held on the card",
         [&] {
             const engine::Vector2 at = CentreOf(Object(GateButtonAsked()));
             Press(92, at);
             Step(2 * kSecond);
             engine::Input::Enqueue(InputEvent::TouchAt(92, TouchPhase::Moved, card.x, card.y));
             Step(2 * kSecond);
             Lift(92, card);
             Step(1);
         }},
    };
    for (const Try& t : tries) {
        t.run();
        EXPECT_TRUE(opened.empty()) << t.label;
        ASSERT_TRUE(GateOpen()) << t.label;
    }
    // A wrong number asks for another one, in other places.
    const int asked = Get<GrownUpGate>(kGate).asked();
    for (int i = 0; i < 8 && Get<GrownUpGate>(kGate).asked() == asked; ++i) Hold(WrongNumber(), 2);
    EXPECT_NE(Get<GrownUpGate>(kGate).asked(), asked);
    // None of it broke the gate for a grown-up.
    PassGate();
    EXPECT_EQ(opened, std::vector<std::string>{game::WebAddresses::kPrivacyPolicy});
}

TEST_F(GrownUpGateTest, ItsCloseAndEscapeCloseItWithNothingOpenedAndTheMenuWorksOn) {
    for (const bool byEscape : {false, true}) {
        Click(Paths::kPrivacyPolicyButton);
        ASSERT_TRUE(GateOpen());
        if (byEscape) {
            engine::Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::Escape, true));
            Step(1);
            engine::Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::Escape, false));
            Step(1);
        } else {
            Click(std::string(kGate) + "/Panel/CloseButton");
        }
        EXPECT_FALSE(GateOpen()) << byEscape;
        EXPECT_EQ(State(), "MenuState") << "Escape closed the gate, nothing more";
    }
    EXPECT_TRUE(opened.empty());
    Click(Paths::kSettingsButton);
    EXPECT_EQ(State(), "SettingsState") << "settings are reached as before, with no gate";
    EXPECT_FALSE(GateOpen());
}

// A child at the gate: taps of one to three fingers anywhere on the screen, each lasting a frame
// to a second and a half, in seeded random sequences. The gate may be closed by a tap on its ×,
// and opened again by one on Privacy; the page never opens.
TEST_F(GrownUpGateTest, AChildsRandomTapsNeverPassIt) {
    for (const engine::Vector2 size : {engine::Vector2{1280, 720}, engine::Vector2{720, 1280}}) {
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Start();
        std::mt19937 random(20270102);
        for (int sequence = 0; sequence < 60; ++sequence) {
            if (!GateOpen()) Click(Paths::kPrivacyPolicyButton);
            ASSERT_TRUE(GateOpen());
            for (int tap = 0; tap < 20; ++tap) {
                const int fingers = 1 + static_cast<int>(random() % 3);
                const int frames = 1 + static_cast<int>(random() % (kSecond * 3 / 2));
                std::vector<engine::Vector2> at;
                for (int f = 0; f < fingers; ++f) {
                    // Mostly over the gate's numbers, where a child's eye goes.
                    const bool onNumbers = random() % 4 != 0;
                    const engine::Vector2 number =
                        CentreOf(Object(Number(static_cast<int>(random() % GrownUpGate::kNumbers))));
                    at.push_back(onNumbers ? engine::Vector2{number.x + static_cast<float>(random() % 41) - 20,
                                                             number.y + static_cast<float>(random() % 41) - 20}
                                           : engine::Vector2{static_cast<float>(random() % static_cast<unsigned>(size.x)),
                                                             static_cast<float>(random() % static_cast<unsigned>(size.y))});
                }
                for (int f = 0; f < fingers; ++f) Press(100 + f, at[static_cast<std::size_t>(f)]);
                Step(frames);
                for (int f = 0; f < fingers; ++f) Lift(100 + f, at[static_cast<std::size_t>(f)]);
                Step(1 + static_cast<int>(random() % 8));
                if (!GateOpen()) break;
            }
            ASSERT_TRUE(opened.empty()) << "sequence " << sequence << " at " << size.x << "x" << size.y;
            // Wherever the taps led, back to the menu for the next child.
            if (State() != "MenuState") Start();
        }
    }
}

// In German, as a German-speaking parent reads it: the words come from the shipped catalogue,
// the number among them as a German word, and only that number held passes the gate.
TEST_F(GrownUpGateTest, InGermanItAsksForItsNumberInGermanWordsAndOpensOnlyForIt) {
    ASSERT_EQ(engine::Translation::ChooseAndUse({"de"}, FIREWORKS_LOCALE_DIR, {}, true).language, "de");
    Start();
    const char* const german[] = {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
    for (int round = 0; round < 6; ++round) {
        opened.clear();
        Click(Paths::kPrivacyPolicyButton);
        ASSERT_TRUE(GateOpen());
        EXPECT_EQ(Get<engine::Text>(std::string(kGate) + "/Panel/Title").text, "<b>Für Erwachsene</b>");
        const std::string words = Get<engine::Text>(std::string(kGate) + "/Panel/Instructions").text;
        EXPECT_EQ(words.find("press and hold"), std::string::npos) << words;
        // "die Zahl" and the word after it; the three seconds come before it.
        int digit = 0;
        for (int i = 0; i < 9; ++i)
            if (words.find(std::string("die Zahl ") + german[i] + " gedrückt") != std::string::npos) digit = i + 1;
        ASSERT_EQ(digit, Get<GrownUpGate>(kGate).asked()) << words;
        EXPECT_NE(words.find("drei Sekunden"), std::string::npos) << words;
        std::string asked, wrong;
        for (int i = 0; i < GrownUpGate::kNumbers; ++i) {
            const std::string label = Get<engine::Text>(Number(i) + "/Content/Label").text;
            (label == "<b>" + std::to_string(digit) + "</b>" ? asked : wrong) = Number(i);
        }
        ASSERT_FALSE(asked.empty()) << words;
        Hold(wrong, 4 * kSecond);
        EXPECT_TRUE(opened.empty()) << "a number not asked for";
        ASSERT_TRUE(GateOpen());
        // A wrong number asked anew: read again.
        const std::string again = Get<engine::Text>(std::string(kGate) + "/Panel/Instructions").text;
        digit = 0;
        for (int i = 0; i < 9; ++i)
            if (again.find(std::string("die Zahl ") + german[i] + " gedrückt") != std::string::npos) digit = i + 1;
        ASSERT_EQ(digit, Get<GrownUpGate>(kGate).asked()) << again;
        for (int i = 0; i < GrownUpGate::kNumbers; ++i)
            if (Get<engine::Text>(Number(i) + "/Content/Label").text == "<b>" + std::to_string(digit) + "</b>") asked = Number(i);
        Hold(asked, 3 * kSecond + 4);
        EXPECT_EQ(opened, std::vector<std::string>{game::WebAddresses::kPrivacyPolicy}) << again;
        EXPECT_FALSE(GateOpen());
    }
}

// Every language's gate can be read: its sentence has one place for the number, and the nine
// numbers are nine different words, so each of them makes another sentence.
TEST_F(GrownUpGateTest, EveryLanguageAsksForEachNumberInItsOwnSentence) {
    std::istringstream list(FIREWORKS_LANGUAGES);
    for (std::string code; list >> code;) {
        ASSERT_EQ(engine::Translation::ChooseAndUse({code}, FIREWORKS_LOCALE_DIR, {}, true).language, code);
        const std::string sentence = engine::Tr(GrownUpGate::kInstructions);
        EXPECT_NE(sentence, GrownUpGate::kInstructions) << code;
        const std::size_t slot = sentence.find("{0}");
        ASSERT_NE(slot, std::string::npos) << code;
        EXPECT_EQ(sentence.find("{0}", slot + 1), std::string::npos) << code;
        std::set<std::string> words;
        int asInEnglish = 0;  // French "six" is one
        for (const char* number : GrownUpGate::kNumberWords) {
            const std::string word = engine::Tr(number);
            asInEnglish += word == number;
            EXPECT_FALSE(word.empty()) << code;
            words.insert(word);
        }
        EXPECT_LE(asInEnglish, 1) << code << ": the numbers are left in English";
        EXPECT_EQ(words.size(), 9u) << code;
        // Through the gate itself: the sentence it shows is the catalogue's with the word asked for.
        Start();
        Click(Paths::kPrivacyPolicyButton);
        ASSERT_TRUE(GateOpen()) << code;
        const int asked = Get<GrownUpGate>(kGate).asked();
        EXPECT_EQ(Get<engine::Text>(std::string(kGate) + "/Panel/Instructions").text,
                  sentence.substr(0, slot) + engine::Tr(GrownUpGate::kNumberWords[asked - 1]) + sentence.substr(slot + 3))
            << code;
        PassGate();
        EXPECT_FALSE(GateOpen()) << code;
    }
}

}  // namespace
