#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop child lock in a real window: the toy under Xvfb with the openbox window manager,
# driven by xdotool. With the screen-pinning setting on, play goes full screen with the keyboard
# and the pointer grabbed; Alt+F4, Escape, Ctrl+Q, Ctrl+W and the window manager's own close do
# not end it; Alt and Ctrl+Alt with the wheel or any mouse button (openbox's bindings for
# switching desktops, moving and resizing) reach the toy, not the window manager; another window
# that takes the focus gets it only for a moment; the four corners tapped clockwise bring back
# the menu, unlocked; then Alt+F4 closes the window.
# Prints one line per step and exits non-zero if any step did not go as it should.
#   needs: Xvfb xdotool openbox wmctrl xprop xterm
#   (apt-get install xvfb xdotool openbox wmctrl x11-utils xterm)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${FIREWORKS_BIN:-build/app/fireworks}
for tool in Xvfb xdotool openbox wmctrl xprop xdpyinfo xterm; do
    command -v "$tool" >/dev/null || { echo "lock-demo: needs $tool"; exit 2; }
done
[ -x "$bin" ] || { echo "lock-demo: build the toy first ($bin)"; exit 2; }

source scripts/lib/xvfb-session.sh
xvfb_session ":${LOCK_DEMO_DISPLAY:-97}"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

# Settings as a parent leaves them: What's New seen, screen pinning confirmed, no show.
parent_settings "$work/data" ScreenPinningMode=1 FireworksShowMode=0

"$bin" --data-dir "$work/data" --software >"$work/log" 2>&1 &
app=$!
pids+=($app)
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Fireworks$' | head -1)
[ -n "$window" ] || { echo "lock-demo: the window did not open"; cat "$work/log"; exit 1; }
sleep 1

failures=0
step() {  # step NAME CONDITION...
    local name=$1; shift
    if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}
alive() { kill -0 "$app" 2>/dev/null; }
fullscreen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
not() { ! "$@"; }
logged() { grep -q "$1" "$work/log"; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
on_first_desktop() { [ "$(xdotool get_desktop 2>/dev/null)" = 0 ]; }
in_front() { alive && active "$window" && fullscreen && on_first_desktop; }

# Another window, away from the corners and from Play, that has the focus at first.
xterm -geometry 20x4+600+330 -title other &
pids+=($!)
other=$(timeout 10 xdotool search --sync --onlyvisible --name '^other$' | head -1)
[ -n "$other" ] || { echo "lock-demo: the other window did not open"; exit 1; }
xdotool windowactivate --sync "$other"
sleep 0.5
step "the other window has the focus" active "$other"

# The menu: tap Play (its button's centre in the 1280x720 layout). That one click also brings
# the focus back, and still counts.
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(layout_point "$window" 268 410) click 1
sleep 1.5
step "play is locked: full screen" fullscreen
step "play is locked: the lock says so" logged "DesktopLock: locked"
step "play is locked: the toy is in front" in_front

for keys in alt+F4 Escape ctrl+q ctrl+w super alt+Tab; do
    xdotool key --clearmodifiers "$keys"
    sleep 0.7
    step "$keys does not end it" alive
done
# With the keyboard grabbed the window manager never saw Alt+F4: no close came yet.
step "the keys went to the toy, not to the window manager" not logged "closing is ignored"
wmctrl -c Fireworks
sleep 0.7
step "the window manager's close does not end it" alive
step "the close was heard and ignored" logged "closing is ignored"
step "still full screen" fullscreen

# openbox's mouse bindings: Alt or Ctrl+Alt with the wheel switch desktops, with the buttons
# move, lower or resize the window; the pointer grab keeps them all from it.
xdotool mousemove 640 360
for mods in alt ctrl+alt; do
    for button in 4 5 1 2 3; do
        xdotool keydown "$mods" click "$button" click "$button" keyup "$mods"
        sleep 0.4
        step "$mods with mouse button $button: still locked and in front" in_front
    done
done

# Another window takes the focus, once through the window manager, once straight from the X
# server; the toy takes it back each time. Then the focus comes back by hand too.
xdotool windowactivate "$other"
sleep 0.7
step "a window activated over it: the toy takes the focus back" in_front
xdotool windowfocus "$other"
sleep 0.7
step "the focus set on another window: the toy takes it back" in_front
step "the lock says it took it back" logged "took it back"
xdotool windowactivate "$window"
sleep 0.7
step "activated again: still locked and in front" in_front

# The grown-ups' way out: the four corners clockwise, from the top left; four taps, not five.
for corner in "40 40" "1240 40" "1240 680" "40 680"; do
    # shellcheck disable=SC2086
    xdotool mousemove $corner click 1
    sleep 0.4
done
sleep 1
step "the corners unlock it" logged "DesktopLock: unlocked"
step "no longer full screen" not fullscreen
step "the toy still runs" alive

xdotool key --clearmodifiers alt+F4
for _ in $(seq 40); do alive || break; sleep 0.1; done
step "unlocked, Alt+F4 closes it" not alive
wait "$app" 2>/dev/null
status=$?
step "and it ends normally" test "$status" -eq 0

echo "--- the toy's log"
grep -vE "^warning: AndroidScreenLock" "$work/log"
exit $((failures > 0))
