// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input for the current frame: touches, mouse, keys, accelerometer, device orientation.
// Each World has its own, starting with nothing down and no events queued.
//
// The backend queues events as they arrive (Enqueue); at the start of every frame the World
// applies the queue (BeginFrame), so everything read during a frame is stable.
// Positions are screen pixels from the bottom-left corner, clamped to the screen.
// A touch that begins and ends within one frame is reported Began in that frame and Ended in
// the next, so no tap is lost; the same holds for a mouse click or key press.
// A finger id is reported at most once a frame: when it lifts and lands again within one
// frame (platforms reuse ids), only the new touch is reported, Began.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    // Ended or Canceled in this frame: 1 for the first finger lifted in it, 2 for the next...
    // (a lift carried over from the frame before comes first); 0 otherwise.
    int liftOrder = 0;
};

enum class KeyCode : int {
    None = 0,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Escape, Space, Return, Backspace, Tab,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Other,  // a key without a code of its own (Shift, a comma, a media key...): its presses still count
    Count
};

enum class DeviceOrientation : int { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

struct InputEvent {
    enum class Kind : std::uint8_t { Touch, MouseButton, MouseMove, Key, Tilt, Orientation, FocusLost, MouseWheel };
    Kind kind = Kind::Touch;
    int id = 0;  // finger id, or mouse button (0 left, 1 right, 2 middle)
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
    KeyCode key = KeyCode::None;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    float x = 0, y = 0, z = 0;  // pixels (touch, mouse), g (tilt) or wheel steps (y > 0 away from the user)

    static InputEvent TouchAt(int fingerId, TouchPhase phase, float x, float y);
    static InputEvent Mouse(int button, bool down, float x, float y);
    static InputEvent MouseMove(float x, float y);
    static InputEvent MouseWheel(float x, float y);
    static InputEvent KeyChange(KeyCode key, bool down);
    static InputEvent TiltTo(float x, float y, float z);
    static InputEvent OrientationTo(DeviceOrientation orientation);
    static InputEvent LostFocus();
};

class Input {
public:
    static constexpr int kMaxTouches = 32;
    static constexpr int kMouseButtons = 3;
    static constexpr int kMaxKeyPresses = 32;
    // Events queued between two frames beyond this many are dropped.
    static constexpr std::size_t kMaxQueuedEvents = 4096;

    static int touchCount();
    // Touches in the order they began; index in [0, touchCount()).
    static Touch GetTouch(int index);
    // What the device has, as the backend found it (process-wide, like the screen): a touch
    // screen, and a mouse. As at start-up on a desktop without a touch screen until set.
    static bool touchSupported();
    static bool mousePresent();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    // Whether the mouse has moved or clicked in this world: before that its position (0, 0)
    // says nothing about where it is, and a touch screen may have no mouse at all.
    static bool mouseUsed();
    // The wheel's turn this frame in steps (y > 0 away from the user, x > 0 to the right).
    static Vector2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // The keys pressed in this frame, one entry per press in the order they came (a key pressed
    // twice within one frame counts twice; auto-repeat is no press), Other for keys without a
    // code of their own; index in [0, keyPressCount()). At most kMaxKeyPresses a frame.
    static int keyPressCount();
    static KeyCode GetKeyPress(int index);

    // In g along the device's axes; a reading with a non-finite axis is dropped whole, so the
    // last good one stays.
    static Vector3 acceleration();
    static DeviceOrientation deviceOrientation();

    // Key names as SDL spells them ("Up", "Left", "P", "Escape"); None when unknown.
    static KeyCode KeyCodeFromName(std::string_view name);

    // Backend side.
    static void SetTouchSupported(bool supported);
    static void SetMousePresent(bool present);
    static void Enqueue(const InputEvent& event);
    static void BeginFrame(float frameSeconds);
    // Lifts everything and drops the queue of the current world (a new world needs none).
    static void Reset();
    // Test side: set the accelerometer directly.
    static void SetAcceleration(Vector3 acceleration);
};

}  // namespace engine
