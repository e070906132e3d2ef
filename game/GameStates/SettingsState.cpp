// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/SettingsState.h"

#include <cmath>

#include "engine/platform/Application.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/AndroidScreenLock.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/Look.h"
#include "game/GUI/Slider.h"
#include "game/GameStates/SceneLookup.h"
#include "game/GameStates/ScenePaths.h"
#include "game/Settings/SettingsManager.h"
#include "toolkit/Android/AndroidVibrateManager.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Extensions/RichTextExtension.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {

namespace RichText = toolkit::RichTextExtension;

// Fills the settings panel from the stored settings and passes the player's changes on. The
// constructor finds the widgets, gives them their current values and subscribes to them; the
// listeners then write to SettingsManager or, for sound and volume, to AudioManager. The device
// bridges must be started before the constructor runs, because it asks them once whether vibration
// and pinning can be offered. Turning pinning on takes a second step, a confirmation dialog. The
// long texts come in pairs, one to inform and one to confirm, chosen by the kind of device.
const char* const SettingsState::kFireworksShowBody = engine::TrNoop(
    "There will be a fireworks show while in Play Mode! Touching the screen will temporarily cancel the show, but it "
    "will return once the screen has been idle for 3 seconds.");

// The corner picture must agree with PlayState, whose corner indices 0 to 3 run top left, top
// right, bottom right, bottom left: each plus one gives 1 2 over 4 3. If that order changes, all
// six pinning texts must change with it.
const char* const SettingsState::kScreenPinningBody = engine::TrNoop(
    // TRANSLATORS: the long texts keep their line breaks; "1 2" over "4 3" shows the corners' order.
    "\nEnables Android's built-in App Pinning to lock the screen to the app, and prevent accidental exit by your "
    "child during fireworks play mode. This has been great for letting my kids play without worrying about them "
    "magically finding ways to delete my emails.\n\nThe toggle will be disabled if the device doesn't support App "
    "Pinning.\n\nBecause this will lock the screen in fireworks play mode and you won't be able to exit normally, "
    "it's REALLY IMPORTANT you understand how to exit App Pinning.\n\nYou can exit play mode App Pinning "
    "by:\n\n- Tapping the four corners of the screen in a clockwise direction, starting with any corner.\nFor "
    "example:\n1 2\n4 3\n\nOR\n\n- Android's built in way to exit: hold down the triangle (Back) and "
    "square (Overview) buttons for about 2 seconds. Swipe from the right edge to show the buttons.\n\nOR\n\n- "
    "You may need to enter your PIN/Pattern to unlock, if you have App Pinning already setup on your "
    "device.\n\nOR\n\n- Restarting the device should unpin the app.");

// The text the player must accept before pinning is stored. It repeats the ways out from
// kScreenPinningBody, so a change to one belongs in the other.
const char* const SettingsState::kScreenPinningConfirmBody = engine::TrNoop(
    "\nEnables Android's built-in App Pinning to lock the screen to the app, and prevent accidental exit by your "
    "child during fireworks play mode. This has been great for letting my kids play without worrying about them "
    "magically finding ways to delete my emails.\n\nPLEASE SCROLL DOWN AND READ THIS WHOLE MESSAGE TO CONFIRM YOU "
    "UNDERSTAND HOW TO EXIT APP PINNING.\n\nBecause this will lock the screen in fireworks play mode and you won't "
    "be able to exit normally, it's REALLY IMPORTANT you understand how to exit App Pinning.\n\nYou can exit play "
    "mode App Pinning by:\n\n- Tapping the four corners of the screen in a clockwise direction, starting with any "
    "corner.\nFor example:\n1 2\n4 3\n\nOR\n\n- Android's built in way to exit: hold down the triangle "
    "(Back) and square (Overview) buttons for about 2 seconds. Swipe from the right edge to show the "
    "buttons.\n\nOR\n\n- You may need to enter your PIN/Pattern to unlock, if you have App Pinning already "
    "setup on your device.\n\nOR\n\n- Restarting the device should unpin the app.\n\n\nBy clicking "
    "confirm, you acknowledge that you understand how to exit App Pinning and that you take full responsibility for "
    "your device and using this feature.\n\n");

// Used where the app runs neither on Android nor in a web page. The line break at its start adds
// to the one after the title.
const char* const SettingsState::kChildLockBody = engine::TrNoop(
    "\nOn a computer, App Pinning turns fireworks play into a child lock: the toy goes full screen, keeps the "
    "keyboard and the pointer to itself as far as the computer lets it, and a click on its close button is "
    "ignored. Your child can play without leaving the fireworks or reaching your other windows by "
    "accident.\n\nThe toggle will be disabled if the child lock is not available here.\n\nThe way out of "
    "play is for grown-ups: tap or click the four corners of the screen one after another, clockwise, starting at "
    "any corner.\nFor example:\n1 2\n4 3\n\nThe lock ends with play, and the window comes back as it "
    "was. A few keys always belong to the computer itself, such as Ctrl+Alt+Del on Windows.");

// The confirming partner of kChildLockBody, with the same way out by the four corners.
const char* const SettingsState::kChildLockConfirmBody = engine::TrNoop(
    "\nOn a computer, App Pinning turns fireworks play into a child lock: the toy goes full screen, keeps the "
    "keyboard and the pointer to itself as far as the computer lets it, and a click on its close button is "
    "ignored.\n\nPlease read to the end, so that you know the way out before you turn it on.\n\nTo leave "
    "play, tap or click the four corners of the screen one after another, clockwise, starting at any "
    "corner.\nFor example:\n1 2\n4 3\n\nThe lock ends with play, and the window comes back as it "
    "was.\n\nBy confirming, you say that you know this way out and that you look after your computer while "
    "the lock is on.\n\n");

// Full screen can end here without play ending, so the text keeps the browser's way out apart from
// the four corners, which alone lead back to the menu.
const char* const SettingsState::kPageLockBody = engine::TrNoop(
    "\nIn a web page, App Pinning puts fireworks play in full screen, so your child sees only the fireworks and "
    "not the browser's tabs and buttons.\n\nThe toggle is disabled where the browser does not let a page go "
    "full screen (Safari on an iPhone, for one).\n\nThe way out of play is for grown-ups: tap or click the four "
    "corners of the screen one after another, clockwise, starting at any corner.\nFor example:\n1 2\n4 "
    "3\n\nThe browser keeps its own way out of full screen, which no page can take away: the Escape key, or "
    "the browser's exit-full-screen control (on a phone, the Back button or gesture). Play then goes on in the "
    "browser's window until the four corners end it. A page cannot keep your child from closing the tab or "
    "switching apps.");

// The confirming partner of kPageLockBody. It has to name both ways out as well, since it may be
// the only one of the two a player reads.
const char* const SettingsState::kPageLockConfirmBody = engine::TrNoop(
    "\nIn a web page, App Pinning puts fireworks play in full screen, so your child sees only the "
    "fireworks.\n\nPlease read to the end, so that you know the ways out before you turn it on.\n\nTo "
    "leave play, tap or click the four corners of the screen one after another, clockwise, starting at any "
    "corner.\nFor example:\n1 2\n4 3\n\nThe browser always keeps its own way out of full screen: "
    "the Escape key, or the browser's exit-full-screen control (on a phone, the Back button or gesture). Your "
    "child may find it too; play then goes on in the browser's window until the four corners end it. A page "
    "cannot keep anyone from closing the tab or switching apps.\n\nBy confirming, you say that you know "
    "these ways out and that you look after your device while the lock is on.\n\n");

const char* const SettingsState::kBedtimeTitle = engine::TrNoop("Bedtime");

// The last sentence rests on PlayState::StartFn, which starts the bedtime count afresh from the
// stored minutes on each entry.
const char* const SettingsState::kBedtimeBody = engine::TrNoop(
    "\nChoose how many minutes of play there are before bed.\n\nWhen they are up, a few last fireworks "
    "light the sky. Then the sky dims, the sound fades, and touches make only small, quiet sparkles, until the toy "
    "rests.\n\nLeaving play and coming back starts the minutes again.");

namespace {
// The sizes given to RichText::Size for the title and the body of an information text.
constexpr int kTitleSize = 10;
constexpr int kBodySize = 7;
// FindRequired puts this name at the front of its error line, so the log tells which screen missed
// a widget.
constexpr const char* kOwner = "SettingsState";
}  // namespace

// NL is applied twice here and once in the other builders, because their bodies open with a line
// break of their own and this one does not. The body is also left without a size of its own.
std::string SettingsState::BuildFireworksShowInfo() {
    return RichText::NL(RichText::NL(RichText::Size(engine::Tr("Fireworks Show"), kTitleSize))) + engine::Tr(kFireworksShowBody);
}

// Asked at run time, while kInPage below is settled when the program is built.
bool SettingsState::PinsLikeAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

namespace {
// The web page's build: its lock is the browser's full screen.
#if defined(__EMSCRIPTEN__)
constexpr bool kInPage = true;
#else
constexpr bool kInPage = false;
#endif
}  // namespace

// Joins the title and the body for the device at hand, each translated first and then wrapped in
// its size.
std::string SettingsState::BuildScreenPinningInfo() {
    // Android is tested first, then the web page; whatever is left gets the child lock text.
    const char* body = PinsLikeAndroid() ? kScreenPinningBody : kInPage ? kPageLockBody : kChildLockBody;
    return RichText::NL(RichText::Size(engine::Tr("App Pinning"), kTitleSize)) +
           RichText::Size(engine::Tr(body), kBodySize);
}

std::string SettingsState::BuildScreenPinningConfirmInfo() {
    // The same order of tests as in BuildScreenPinningInfo, so that the information and the
    // confirmation describe the same kind of lock.
    const char* body =
        PinsLikeAndroid() ? kScreenPinningConfirmBody : kInPage ? kPageLockConfirmBody : kChildLockConfirmBody;
    return RichText::NL(RichText::Size(engine::Tr("App Pinning"), kTitleSize)) +
           RichText::Size(engine::Tr(body), kBodySize);
}

std::string SettingsState::BuildBedtimeInfo() {
    return RichText::NL(RichText::Size(engine::Tr(kBedtimeTitle), kTitleSize)) +
           RichText::Size(engine::Tr(kBedtimeBody), kBodySize);
}

// The three texts are built once, with the translations in force at that moment, and the dialogs
// show these stored strings. The bedtime text is not among them: it is built at each click.
SettingsState::SettingsState()
    : FireworksShowInfo(BuildFireworksShowInfo()),
      ScreenPinningInfo(BuildScreenPinningInfo()),
      ScreenPinningConfirmInfo(BuildScreenPinningConfirmInfo()) {
    Group = FindRequired<engine::CanvasGroup>(kOwner, ScenePaths::kSettingsPanel);
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);

    // Each toggle gets its state before its listener, so setting up the panel writes nothing.
    if (auto* toggle = FindRequired<engine::Toggle>(kOwner, ScenePaths::kVibrateToggle)) {
        // Without a vibrator the toggle shows off and cannot be moved, but the stored choice stays
        // as it was.
        const bool hasVibrator = toolkit::AndroidVibrateManager::HasVibrator();
        toggle->setIsOn(SettingsManager::Vibrate() && hasVibrator);
        toggle->interactable = hasVibrator;
        subscriptions_.Add(*toggle, &engine::Toggle::onValueChanged, [this](bool isOn) { OnToggleVibrate(isOn); });
    }
    if (auto* toggle = FindRequired<engine::Toggle>(kOwner, ScenePaths::kSoundToggle)) {
        // The toggle says "sound on" while the manager keeps "muted", so the value is turned round
        // here and again in OnToggleSound.
        toggle->setIsOn(!toolkit::AudioManager::IsSoundMuted());
        subscriptions_.Add(*toggle, &engine::Toggle::onValueChanged, [this](bool isOn) { OnToggleSound(isOn); });
    }
    if (auto* toggle = FindRequired<engine::Toggle>(kOwner, ScenePaths::kFireworksShowToggle)) {
        toggle->setIsOn(SettingsManager::FireworksShowMode());
        subscriptions_.Add(*toggle, &engine::Toggle::onValueChanged,
                           [this](bool isOn) { OnToggleFireworksShow(isOn); });
    }
    if (auto* button = FindRequired<engine::Button>(kOwner, ScenePaths::kFireworksShowInfoButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickFireworksShowInfoButton(); });
    if (auto* toggle = FindRequired<engine::Toggle>(kOwner, ScenePaths::kScreenPinningToggle)) {
        // PlayState makes the same two checks, setting and device, before it locks, so the toggle
        // shows on only where play would really pin.
        const bool hasScreenLock = AndroidScreenLock::HasScreenLock();
        toggle->setIsOn(SettingsManager::ScreenPinningMode() && hasScreenLock);
        toggle->interactable = hasScreenLock;
        // Kept so that OnToggleScreenPinning can switch the toggle back off when the confirmation
        // is cancelled.
        ScreenPinningToggle = toggle;
        subscriptions_.Add(*toggle, &engine::Toggle::onValueChanged,
                           [this](bool isOn) { OnToggleScreenPinning(isOn); });
    }
    if (auto* button = FindRequired<engine::Button>(kOwner, ScenePaths::kScreenPinningInfoButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickScreenPinningInfoButton(); });
    SetUpVolumeAndBedtime();
}

// Follows the same rule as the toggles: the slider gets its value before its listener, so filling
// it in does not write the volume back.
void SettingsState::SetUpVolumeAndBedtime() {
    if (auto* slider = FindRequired<Slider>(kOwner, ScenePaths::kVolumeSlider)) {
        // The slider works in shares of one and the manager in whole percent: 70 becomes 0.7. The
        // cast keeps the fraction in the division.
        slider->setValue(static_cast<float>(toolkit::AudioManager::SoundVolumePercent()) / 100);
        subscriptions_.Add(*slider, &Slider::onValueChanged, [this](float value) { OnVolumeChanged(value); });
    }
    int index = 0;
    for (const char* path : ScenePaths::kBedtimeChoices) {
        // Paths and minutes are two separate arrays matched by position, so they need the same
        // order, and kBedtimeChoices in SettingsManager at least as many entries as there are
        // paths. The index moves on even when a button is missing.
        const int minutes = SettingsManager::kBedtimeChoices[index++];
        auto* button = FindRequired<engine::Button>(kOwner, path);
        // A missing button still adds an empty entry. Without it the later images would slip down
        // one place and ShowBedtimeChoice would colour the wrong choice.
        BedtimeButtonImages.emplace_back(button ? button->GetComponent<engine::Image>() : nullptr);
        if (button)
            subscriptions_.Add(*button, &engine::Button::onClick, [this, minutes] { OnChooseBedtime(minutes); });
    }
    // Must come after the loop, since it colours the images gathered there.
    ShowBedtimeChoice(SettingsManager::BedtimeMinutes());
    if (auto* button = FindRequired<engine::Button>(kOwner, ScenePaths::kBedtimeInfoButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [] { DialogController::Show(BuildBedtimeInfo()); });
}

// Marks the choice whose minutes match and sets the others back to slate, so no earlier choice has
// to be remembered. If nothing matches, no button is marked.
void SettingsState::ShowBedtimeChoice(int minutes) {
    for (std::size_t i = 0; i < BedtimeButtonImages.size(); ++i)
        if (engine::Image* image = BedtimeButtonImages[i].Get())
            image->color = SettingsManager::kBedtimeChoices[i] == minutes ? Look::kWarm : Look::kSlate;
}

void SettingsState::OnVolumeChanged(float value) {
    // Rounds to the nearest percent: 0.456 gives 46, where a plain cast would cut it to 45.
    toolkit::AudioManager::SetSoundVolumePercent(static_cast<int>(std::lround(value * 100)));
}

void SettingsState::OnChooseBedtime(int minutes) {
    SettingsManager::SetBedtimeMinutes(minutes);
    // Reads the setting back instead of using the argument, so the marked button shows what is
    // really stored.
    ShowBedtimeChoice(SettingsManager::BedtimeMinutes());
}

void SettingsState::StartFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, true, true);
}

// Saves once as the screen is left; the listeners here only set values and do not call Save
// themselves.
void SettingsState::EndFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);
    SettingsManager::Save();
}

void SettingsState::OnToggleVibrate(bool isOn) { SettingsManager::SetVibrate(isOn); }

void SettingsState::OnToggleSound(bool isOn) { toolkit::AudioManager::SetIsSoundMuted(!isOn); }

void SettingsState::OnToggleFireworksShow(bool isOn) { SettingsManager::SetFireworksShowMode(isOn); }

void SettingsState::OnClickFireworksShowInfoButton() { DialogController::Show(FireworksShowInfo); }

void SettingsState::OnClickScreenPinningInfoButton() { DialogController::Show(ScreenPinningInfo); }

// Turning off takes effect at once, while turning on waits for the player's answer. Until then the
// toggle shows on though the setting has not been changed.
void SettingsState::OnToggleScreenPinning(bool isOn) {
    if (!isOn) {
        SettingsManager::SetScreenPinningMode(false);
        return;
    }
    // Stored only once confirmed; the toggle shows on while the dialog is open.
    engine::Ref<engine::Toggle> toggle = ScreenPinningToggle;
    // Confirming only stores the setting, as the toggle already shows on. Cancelling, which Escape
    // also does through BackKeyController, has to undo the toggle too.
    DialogConfirmController::Show(
        ScreenPinningConfirmInfo, [] { SettingsManager::SetScreenPinningMode(true); },
        [toggle] {
            // The setting is written first, so it is off even if the toggle no longer exists.
            // Should switching the toggle raise its listener, that call takes the off branch
            // above: it stores false again and opens no second dialog.
            SettingsManager::SetScreenPinningMode(false);
            if (engine::Toggle* t = toggle.Get()) t->setIsOn(false);
        });
}

}  // namespace game
