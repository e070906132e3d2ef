// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gives an interface element its sounds: one when a pointer enters it, at a slightly varied
// pitch so that sweeping across buttons does not drone, and one when it is clicked. It hears
// the pointers itself (the event system sends them to every handler of the element's object),
// so it sits on the button's object. A clip left empty plays nothing, and nothing plays for a
// pointer that entered or went down while a control on the object was not interactable. The sounds follow the audio manager's sound
// switch and volume, as every sound of the toy does, and play on one child source per clip.
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace toolkit {

class ButtonSoundEffectController : public engine::Behaviour, public engine::PointerHandler {
public:
    std::shared_ptr<engine::AudioClip> MouseEnterAudioClip;
    std::shared_ptr<engine::AudioClip> MouseClickAudioClip;
    // Times the audio manager's sound volume.
    float Volume = 1;

    static constexpr float kEnterPitchMinimum = 0.9f;
    static constexpr float kEnterPitchMaximum = 1.1f;

    void OnPointerEnter(const engine::PointerEventData& data) override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

private:
    bool Answers() const;
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch);
    bool answeredDown_ = false;
};

}  // namespace toolkit
