/*
 * Both handlers pass this element's transform to SoundEffectManager, so a repeated enter restarts
 * the same child source at a newly drawn pitch, while clicks keep pitch 1.
 */
#include "toolkit/Audio/ButtonSoundEffectController.h"

#include "engine/Random.h"
#include "toolkit/Audio/SoundEffectManager.h"

namespace toolkit {

void ButtonSoundEffectController::OnPointerEnter() {
    SoundEffectManager::PlaySound(transform(), MouseEnterAudioClip,
                                  engine::Random::Range(kEnterPitchMinimum, kEnterPitchMaximum), 1);
}

void ButtonSoundEffectController::OnPointerClick() {
    SoundEffectManager::PlaySound(transform(), MouseClickAudioClip, 1, 1);
}

}  // namespace toolkit
