// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-frame heart of play: turns the tilt into gravity, collects the fingers (or the
// mouse in desktop mode) and launches a firework under each finger, at once when it lands
// and then again and again while it stays, faster the faster it moves.
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "engine/core/ObjectTemplate.h"

namespace game {

class GameController : public engine::Behaviour {
public:
    struct TouchPoint {
        int ID = 0;
        engine::Vector2 Position;     // world units
        engine::Vector2 PositionRaw;  // screen pixels
        float FireworkDelayBonus = 0;
        engine::TouchPhase Phase = engine::TouchPhase::Began;
        float Duration = 0;
        float LastSpawn = 0;
    };

    // Desktop test mode: the mouse and the arrow keys stand in for touches and tilt.
    static bool IsEditor;

    const engine::ObjectTemplate* RoundFireworkTemplate = nullptr;
    std::unordered_map<int, TouchPoint> TouchPointDictionary;
    std::vector<TouchPoint*> TouchPointList;

    void Awake() override;
    void Update() override;

    void UpdateGravity();
    void GetTouches();
    void UpdateTouches();

    float fireworkDelay() const { return FireworkDelay; }

private:
    float CalculateMovementBonus(engine::Vector2 LastPosition, engine::Vector2 CurrentPosition) const;
    TouchPoint& RecordFor(int id, bool& isNew);

    float FireworkDelay = 0.3f;
};

}  // namespace game
