// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/EventTranslator.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using engine::InputEvent;
using sdlbackend::EventContext;
using sdlbackend::TranslateEvent;

// A high-DPI window: 400 x 300 window units over an 800 x 600 drawable.
constexpr EventContext kHighDpi{.windowWidth = 400, .windowHeight = 300, .drawableWidth = 800,
                                .drawableHeight = 600, .accelerometer = 5};

// x and y are fractions of the window from its top left, as SDL gives them for fingers, not window
// units as for the mouse. The default touch and finger ids are the pair the touch test folds again
// for its expected id.
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch = 7, SDL_FingerID finger = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// x and y are in window units from the top left. A which of 0 stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID marks an event SDL made out of a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A repeat other than 0 marks the key-downs that the system sends while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}

TEST(EventTranslator, FingersBecomeTouchesInDrawablePixelsFromTheBottomLeft) {
    struct Case {
        Uint32 type;
        engine::TouchPhase phase;
    } cases[] = {{SDL_FINGERDOWN, engine::TouchPhase::Began},
                 {SDL_FINGERMOTION, engine::TouchPhase::Moved},
                 {SDL_FINGERUP, engine::TouchPhase::Ended}};
    for (const auto& c : cases) {
        // The fractions scale by the drawable, and y turns over: x = 0.25 * 800 = 200, y = (1 -
        // 0.1) * 600 = 540.
        const auto e = TranslateEvent(Finger(c.type, 0.25f, 0.1f), kHighDpi);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, InputEvent::Kind::Touch);
        EXPECT_EQ(e->phase, c.phase);
        EXPECT_EQ(e->id, sdlbackend::FoldFingerId(7, 3));
        EXPECT_FLOAT_EQ(e->x, 200);
        EXPECT_FLOAT_EQ(e->y, 540);  // near the top of the window
    }
}

TEST(EventTranslator, SyntheticEventsAreDroppedSoOneTapCountsOnce) {
    // SDL can send a mouse event for a touch and a touch event for a mouse click, beside the real
    // one. Letting either through would count one press twice, so both directions are tried,
    // releases included.
    const SDL_Event synthetic[] = {
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID),
        Motion(10, 10, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
        Finger(SDL_FINGERUP, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
    };
    for (const SDL_Event& e : synthetic) EXPECT_FALSE(TranslateEvent(e, kHighDpi)) << "event type " << e.type;
}

TEST(EventTranslator, TheMouseIsFlippedAndScaledToDrawablePixels) {
    // The drawable has two pixels to a window unit: x = 100 * 2 = 200, and y = (300 - 50) * 2 =
    // 500 once measured from the bottom.
    const auto down = TranslateEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), kHighDpi);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::MouseButton);
    EXPECT_EQ(down->id, 0);
    EXPECT_TRUE(down->down);
    EXPECT_FLOAT_EQ(down->x, 200);
    EXPECT_FLOAT_EQ(down->y, 500);

    // The window's bottom edge, y = 300, is 0 after the flip.
    const auto up = TranslateEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 300), kHighDpi);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, 1);
    EXPECT_FALSE(up->down);
    EXPECT_FLOAT_EQ(up->y, 0);

    // The top right corner maps to the full drawable size, 800 x 600: the flip is height - y, with
    // no one taken off.
    const auto move = TranslateEvent(Motion(400, 0), kHighDpi);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, InputEvent::Kind::MouseMove);
    EXPECT_FLOAT_EQ(move->x, 800);
    EXPECT_FLOAT_EQ(move->y, 600);

    // Extra mouse buttons give no event at all, unlike unknown keys, which still arrive as Other.
    EXPECT_FALSE(TranslateEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), kHighDpi));
}

TEST(EventTranslator, TheWheelGoesInStepsAwayFromTheUserWhateverTheSystemsDirection) {
    struct Case {
        int x, y;
        Uint32 direction, which;
        bool kept;
        float wantX, wantY;
    };
    // Wheel steps are not positions, so the drawable's scale of two leaves them alone: 2, -3 stays
    // 2, -3. A flipped direction means SDL's signs are reversed, so -1 comes out as 1. The last
    // row is a wheel event made from a touch, dropped like the other synthetic ones.
    const Case cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, 0, true, 0, 1},
        {2, -3, SDL_MOUSEWHEEL_NORMAL, 0, true, 2, -3},
        {0, -1, SDL_MOUSEWHEEL_FLIPPED, 0, true, 0, 1},  // "natural" scrolling: undone
        {0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, false, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = c.x;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        e.wheel.which = c.which;
        const auto wheel = TranslateEvent(e, kHighDpi);
        ASSERT_EQ(wheel.has_value(), c.kept) << c.x << "," << c.y;
        if (!wheel) continue;
        EXPECT_EQ(wheel->kind, engine::InputEvent::Kind::MouseWheel);
        EXPECT_EQ(wheel->x, c.wantX);
        EXPECT_EQ(wheel->y, c.wantY);
    }
}

TEST(EventTranslator, KeysGoByNameWithoutRepeatsAndUnknownKeysAsOther) {
    const auto up = TranslateEvent(Key(SDL_KEYDOWN, SDLK_UP), kHighDpi);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->key, engine::KeyCode::UpArrow);
    EXPECT_TRUE(up->down);
    const auto p = TranslateEvent(Key(SDL_KEYUP, SDLK_p), kHighDpi);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->key, engine::KeyCode::P);
    EXPECT_FALSE(p->down);
    // The same key as above, now as a repeat: the first press gives an event and the held key
    // gives no more.
    EXPECT_FALSE(TranslateEvent(Key(SDL_KEYDOWN, SDLK_UP, 1), kHighDpi));
    // Android's Back does what Escape does.
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        const auto back = TranslateEvent(Key(SDL_KEYDOWN, sym), kHighDpi);
        ASSERT_TRUE(back) << sym;
        EXPECT_EQ(back->key, engine::KeyCode::Escape) << sym;
    }
    // A child's fist finds keys the engine has no code for: each is still a key.
    for (SDL_Keycode sym : {SDLK_VOLUMEUP, SDLK_LSHIFT, SDLK_COMMA, SDLK_UNKNOWN}) {
        const auto other = TranslateEvent(Key(SDL_KEYDOWN, sym), kHighDpi);
        ASSERT_TRUE(other) << sym;
        EXPECT_EQ(other->key, engine::KeyCode::Other);
        EXPECT_TRUE(other->down);
        // Repeats are dropped for unknown keys too, so a held one counts as a single press.
        EXPECT_FALSE(TranslateEvent(Key(SDL_KEYDOWN, sym, 1), kHighDpi)) << sym;
    }
}

TEST(EventTranslator, LosingFocusOrGoingToTheBackgroundEndsEverything) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    // This has the same event type as the focus loss, so only window.event tells them apart; going
    // by the type alone would end every touch and key on a resize.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    for (const SDL_Event& e : {focus, background}) {
        const auto lost = TranslateEvent(e, kHighDpi);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->kind, InputEvent::Kind::FocusLost);
    }
    EXPECT_FALSE(TranslateEvent(resized, kHighDpi));
}

TEST(EventTranslator, TheAccelerometerReadsInGWithAFaceUpDeviceAtMinusZ) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    // Matches the accelerometer id in kHighDpi, which is how a reading is recognised as the tilt.
    e.sensor.which = 5;
    e.sensor.data[0] = 0;
    e.sensor.data[1] = 0;
    // SDL reports metres per second squared, so the reading is divided by standard gravity and its
    // sign turned: +9.8 becomes -1.
    e.sensor.data[2] = SDL_STANDARD_GRAVITY;  // lying face up: SDL reads +g towards the viewer
    const auto tilt = TranslateEvent(e, kHighDpi);
    ASSERT_TRUE(tilt);
    EXPECT_EQ(tilt->kind, InputEvent::Kind::Tilt);
    EXPECT_FLOAT_EQ(tilt->z, -1);
    EXPECT_FLOAT_EQ(tilt->x, 0);
    // The data stays the same, so the sensor id alone decides that this reading is dropped.
    e.sensor.which = 6;  // another sensor (a gyroscope, a controller)
    EXPECT_FALSE(TranslateEvent(e, kHighDpi));
}

TEST(EventTranslator, FingerIdsFoldToDistinctNonNegativeInts) {
    std::set<int> ids;
    // Picked to collide if an id were just cut to 32 bits: 0x100000000 would become 0, and -1 and
    // the largest 64-bit value would both become all ones, which is also negative as an int.
    const SDL_FingerID fingers[] = {0, 1, 2, 0x100000000LL, -1, 0x7FFFFFFFFFFFFFFFLL};
    for (SDL_TouchID touch : {SDL_TouchID{1}, SDL_TouchID{2}})
        for (SDL_FingerID finger : fingers) {
            const int id = sdlbackend::FoldFingerId(touch, finger);
            EXPECT_GE(id, 0);
            ids.insert(id);
        }
    // Two touch devices times six fingers. The set keeps equal ids once, so any collision, between
    // fingers or between devices, brings the size below 12.
    EXPECT_EQ(ids.size(), 12u);
}

}  // namespace
