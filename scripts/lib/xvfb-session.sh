# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that run the toy in a real window: sourced, not run.
# xvfb_session [DISPLAY] starts Xvfb there (without one, on a free display), sets DISPLAY and
# waits until it answers; work, pids
# and the exit trap (which stops what was started and removes work) come with it.
# parent_settings DIR KEY=INT... makes a data folder as a parent leaves it: What's New seen (one
# headless start), then the given settings.
# layout_point WINDOW X Y prints where a point of the 1280x720 layout lies in the window as it is
# now (the window fits the screen, so it is seldom that size), in the window's own pixels.

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

xvfb_session() {
    if [ -n "${1:-}" ]; then
        Xvfb "$1" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=$1
    else
        # A free display: Xvfb picks the number and writes it to fd 3.
        Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 100); do grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break; sleep 0.1; done
        grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb gave no display within 10 seconds" >&2; exit 2; }
        export DISPLAY=":$(cat "$work/display")"
    fi
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}

parent_settings() {
    local dir=$1
    shift
    "$bin" --headless --frames 2 --data-dir "$dir" >/dev/null 2>&1
    python3 - "$dir/preferences.json" "$@" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
for setting in sys.argv[2:]:
    key, value = setting.split("=")
    prefs["entries"].append({"key": key, "int": int(value)})
json.dump(prefs, open(path, "w"))
PY
}

layout_point() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    echo $(($2 * WIDTH / 1280)) $(($3 * HEIGHT / 720))
}
