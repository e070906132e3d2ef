// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen: vibration, sound, its volume, fireworks show, screen pinning and bedtime,
// each written the moment its control changes; leaving the screen flushes the preference store. A toggle whose
// device feature is missing shows off and cannot be changed. Turning pinning on asks first:
// the setting is stored only once the confirmation (read to its end) is confirmed, and a
// cancel turns the toggle back off.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/GameStates/Subscriptions.h"
#include "toolkit/StateMachine/StateMachineState.h"

namespace game {

class SettingsState : public toolkit::StateMachineState {
public:
    // The bodies of the dialogs, as the player reads them: pinning on Android, and the child lock
    // the same switch turns on everywhere else (a desktop, the page).
    static const char* const kFireworksShowBody;
    static const char* const kScreenPinningBody;
    static const char* const kScreenPinningConfirmBody;
    static const char* const kChildLockBody;
    static const char* const kChildLockConfirmBody;
    // The lock in a web page: the browser's full screen, which the browser can always leave.
    static const char* const kPageLockBody;
    static const char* const kPageLockConfirmBody;
    // The bedtime's information dialog: its title and body.
    static const char* const kBedtimeTitle;
    static const char* const kBedtimeBody;

    // Whether the switch is Android's App Pinning (by Application::platform()), not our child lock.
    static bool PinsLikeAndroid();
    // The dialogs' texts: a size-10 title, then the body (the pinning ones wrapped at size 7),
    // the pinning ones for the platform the app runs on.
    static std::string BuildFireworksShowInfo();
    static std::string BuildScreenPinningInfo();
    static std::string BuildScreenPinningConfirmInfo();
    static std::string BuildBedtimeInfo();

    SettingsState();

    void OnToggleVibrate(bool isOn);
    void OnToggleSound(bool isOn);
    void OnToggleFireworksShow(bool isOn);
    void OnToggleScreenPinning(bool isOn);
    void OnClickFireworksShowInfoButton();
    void OnClickScreenPinningInfoButton();
    // The volume slider's value (0..1) as whole percent, stored at once.
    void OnVolumeChanged(float value);
    // One of SettingsManager::kBedtimeChoices, stored at once; the chosen button lights up.
    void OnChooseBedtime(int minutes);

protected:
    void StartFn() override;
    void EndFn() override;

private:
    void SetUpVolumeAndBedtime();
    void ShowBedtimeChoice(int minutes);

    engine::Ref<engine::CanvasGroup> Group;
    std::vector<engine::Ref<engine::Image>> BedtimeButtonImages;
    engine::Ref<engine::Toggle> ScreenPinningToggle;
    std::string FireworksShowInfo;
    std::string ScreenPinningInfo;
    std::string ScreenPinningConfirmInfo;
    Subscriptions subscriptions_;
};

}  // namespace game
