// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "game/RoundFirework.h"

namespace game {

bool GameController::IsEditor = false;

namespace {
// Without a main camera the screen position passes through unchanged, so callers still get a
// point, though in pixels.
engine::Vector2 WorldOf(engine::Vector2 screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return screen;
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}
}  // namespace

void GameController::Awake() {
    RoundFireworkTemplate = engine::Resources::LoadTemplate(kRoundFireworkPath);
    // Records are handed out by address; a map node never moves, and the list never regrows
    // once it has seen the most fingers at once.
    TouchPointList.reserve(engine::Input::kMaxTouches);
}

// GetTouches has to run before UpdateTouches, which reads the list, phases and durations it has
// just refreshed; swapped, fireworks would follow the previous frame's touches.
void GameController::Update() {
    UpdateGravity();
    GetTouches();
    UpdateTouches();
}

void GameController::UpdateGravity() {
    engine::Vector3 direction;
    if (IsEditor) {
        using engine::Input;
        using engine::KeyCode;
        // Held arrows add up, so two neighbours pull diagonally, while opposite ones cancel and
        // leave no gravity.
        if (Input::GetKey(KeyCode::UpArrow)) direction += {0, 1, 0};
        if (Input::GetKey(KeyCode::RightArrow)) direction += {1, 0, 0};
        if (Input::GetKey(KeyCode::DownArrow)) direction += {0, -1, 0};
        if (Input::GetKey(KeyCode::LeftArrow)) direction += {-1, 0, 0};
    } else {
        direction = engine::Input::acceleration();
    }
    // Huge readings would overflow the length to infinity; only their direction matters.
    const float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
    // A reading of 2e19 squares to 4e38, past the largest float of about 3.4e38; divided by its
    // largest part first, it becomes 1.
    if (largest > 1e18f && std::isfinite(largest)) direction = direction / largest;
    const float length = direction.magnitude();
    // Written so that a NaN length also gives no pull.
    direction = length > 0.00001f ? direction / length : engine::Vector3{};
    // The direction has length one or zero here, so a weak and a strong tilt pull equally, at 9.8.
    engine::Physics::setGravity(direction * 9.8f);
}

GameController::TouchPoint& GameController::RecordFor(int id, bool& isNew) {
    // Finds the finger's record or makes one. A returning id gets its old record with the old
    // times still in it, so the caller must reset it when the touch begins.
    auto [it, inserted] = TouchPointDictionary.try_emplace(id);
    isNew = inserted;
    if (inserted) it->second.ID = id;
    return it->second;
}

void GameController::GetTouches() {
    // Each touch of the last frame counts as ended until it is seen again below, so a finger that
    // vanished without a report does not stay in a moving phase.
    for (TouchPoint* record : TouchPointList) record->Phase = engine::TouchPhase::Ended;
    TouchPointList.clear();
    const float dt = engine::Time::deltaTime();

    if (IsEditor && engine::Input::GetMouseButton(0)) {
        const engine::Vector3 mouse = engine::Input::mousePosition();
        const engine::Vector2 raw{mouse.x, mouse.y};
        bool isNew = false;
        TouchPoint& record = RecordFor(1, isNew);
        if (!isNew) {
            if (engine::Input::GetMouseButtonDown(0)) {
                // Both times go back together. If LastSpawn kept a 5 from an earlier press, the
                // new one would have to last over five seconds before its next firework.
                record.Duration = 0;
                record.LastSpawn = 0;
                record.FireworkDelayBonus = 0;
                record.Phase = engine::TouchPhase::Began;
            } else {
                record.Phase = engine::TouchPhase::Moved;
                record.Duration += dt;
                // PositionRaw still holds the last frame's position here; the bonus must be taken
                // before it is overwritten below.
                record.FireworkDelayBonus = CalculateMovementBonus(record.PositionRaw, raw);
            }
        }
        record.Position = WorldOf(raw);
        record.PositionRaw = raw;
        TouchPointList.push_back(&record);
        return;
    }

    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        bool isNew = false;
        TouchPoint& record = RecordFor(touch.fingerId, isNew);
        if (!isNew) {
            record.Phase = touch.phase;
            if (touch.phase == engine::TouchPhase::Began) {
                record.Duration = 0;
                record.LastSpawn = 0;
                record.FireworkDelayBonus = 0;
            } else if (touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary) {
                record.Duration += dt;
                record.FireworkDelayBonus = CalculateMovementBonus(record.PositionRaw, touch.position);
            }
        }
        record.Position = WorldOf(touch.position);
        record.PositionRaw = touch.position;
        // More fingers than the list has room for would make it allocate mid-play; the engine
        // never reports more than that.
        if (TouchPointList.size() < TouchPointList.capacity()) TouchPointList.push_back(&record);
    }
}

float GameController::CalculateMovementBonus(engine::Vector2 LastPosition, engine::Vector2 CurrentPosition) const {
    const float distance = engine::Vector2::Distance(LastPosition, CurrentPosition);
    const float width = static_cast<float>(engine::Screen::width());
    // A factor on the delay, from 1 at rest down to 0.1. On a screen 1000 wide, 10 pixels in a
    // frame give 0.8, and 45 or more give 0.1. The floor keeps a quick swipe from bringing the
    // delay to nothing.
    return std::max(1 - 20 * distance / width, 0.1f);
}

void GameController::UpdateTouches() {
    for (TouchPoint* record : TouchPointList) {
        bool due = record->Phase == engine::TouchPhase::Began;
        // With a delay of 0.5, a bonus of 0.4 and the last firework at 1.0, the next is due once
        // Duration passes 1.2. Ended touches are never due.
        if (record->Phase == engine::TouchPhase::Moved || record->Phase == engine::TouchPhase::Stationary)
            due = record->Duration > record->LastSpawn + FireworkDelay * record->FireworkDelayBonus;
        if (!due) continue;
        engine::Instantiate(RoundFireworkTemplate, {record->Position.x, record->Position.y, 0}, {});
        // Set to the present time, not moved on by one delay, so a long frame yields one firework
        // and no burst to catch up.
        record->LastSpawn = record->Duration;
    }
}

}  // namespace game
