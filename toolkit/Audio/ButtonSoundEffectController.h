#pragma once
// Gives an interface element its sounds: one when the pointer enters it, at a slightly varied
// pitch so that sweeping across buttons does not drone, and one when it is clicked. The
// interface calls OnPointerEnter and OnPointerClick; both clips must be set.
#include <memory>

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace toolkit {

class ButtonSoundEffectController : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> MouseEnterAudioClip;
    std::shared_ptr<engine::AudioClip> MouseClickAudioClip;

    static constexpr float kEnterPitchMinimum = 0.9f;
    static constexpr float kEnterPitchMaximum = 1.1f;

    void OnPointerEnter();
    void OnPointerClick();
};

}  // namespace toolkit
