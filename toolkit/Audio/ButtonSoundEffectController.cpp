// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/ButtonSoundEffectController.h"

#include "engine/base/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Audio/SoundEffectManager.h"

namespace toolkit {

void ButtonSoundEffectController::OnPointerEnter(const engine::PointerEventData&) {
    if (Answers()) Play(MouseEnterAudioClip, engine::Random::Range(kEnterPitchMinimum, kEnterPitchMaximum));
}

void ButtonSoundEffectController::OnPointerDown(const engine::PointerEventData&) { answeredDown_ = Answers(); }

// By the press: the button's own click, heard first, may already have hidden its screen.
void ButtonSoundEffectController::OnPointerClick(const engine::PointerEventData&) {
    if (answeredDown_) Play(MouseClickAudioClip, 1);
}

bool ButtonSoundEffectController::Answers() const {
    // A control that does not answer the touch makes no sound for it either.
    for (const engine::Selectable* control : sceneObject().GetComponents<engine::Selectable>())
        if (!control->IsInteractable()) return false;
    return true;
}

void ButtonSoundEffectController::Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch) {
    if (!clip || AudioManager::IsSoundMuted()) return;
    SoundEffectManager::PlaySound(transform(), clip, pitch, AudioManager::SoundVolume * Volume);
}

}  // namespace toolkit
