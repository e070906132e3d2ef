// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Toast notifications: the Popup behaviour sits on a popup area (a layout rectangle under a
// canvas); each Show makes a popup from the "GUI/PopupTemplate" template inside it. Popups
// stack from the area's bottom edge: a new one starts below the newest and climbs to the
// bottom, and since they are 2D bodies it pushes the older ones up. Each lives its duration,
// fading in its last second, or vanishes at once when clicked (PopupController.h).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"

namespace toolkit {

class Popup : public engine::Behaviour {
public:
    static constexpr const char* kTemplatePath = "GUI/PopupTemplate";

    // The live popups, oldest first.
    std::vector<engine::Ref<engine::SceneObject>> Popups;
    // The area's bottom edge in its own coordinates, set before its first frame and kept in step
    // with the area's height every frame (a resized screen).
    float SpawnY = 0;

    // A popup with the message for duration seconds, in the area made last.
    static void Show(const std::string& message, float duration = 5);
    // Takes popup out of Popups; with no popup, or one already destroyed, the oldest entry instead.
    void Remove(engine::SceneObject* popup);

    // Registers our "GUI/PopupTemplate": a dark panel as wide as the area with a white label of
    // 44 units (a button label's size on a canvas 720 units across its shorter side), a button
    // that removes it, a body that floats (no gravity, no turning) and a box collider 360 units
    // wide. Safe to call again.
    static void RegisterTemplate();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FollowSize();
    static engine::Ref<Popup> Self;
    const engine::ObjectTemplate* PopupTemplate = nullptr;
};

}  // namespace toolkit
