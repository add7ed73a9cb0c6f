#!/usr/bin/env bash
# The game as a player starts it: --version, a start without a display, and
# the real window under Xvfb with a window manager: its first size, F11 and
# Alt+Enter, M, the remembered window, --frame-size, and one copy per data
# folder (refused while the first runs, free again once it was killed).
# Exit status 77 (skipped) where no X server and window manager can run.
# Usage: window_check.sh PROGRAM WORK_DIR
set -u
program="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

# --- no X needed -------------------------------------------------------------
version="$("$program" --version)" || fail "--version exited $?"
[[ "$version" =~ ^tarvoleap\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$version\""

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --data-dir "$work/nodisplay" --no-java \
  --frames 5 >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
[ "$status" -eq 1 ] || fail "a window without a display exited $status"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "a start without a display should say so in one line"
grep -q "no display" "$work/nodisplay.err" || fail "no word of the missing display"

# --- the window --------------------------------------------------------------
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
openbox >"$work/wm.log" 2>&1 &
pids+=($!)
sleep 0.5
export XDG_CONFIG_HOME="$work/config"
state="$XDG_CONFIG_HOME/tarvoleap/window.json"
data="$work/data"

game=0
start() {  # start NAME ARGS...: the game in the background; sets $game and $wid
  local name="$1"
  shift
  "$program" --data-dir "$data" --no-java --dump-settings --trace "$work/$name.trace" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  game=$!
  pids+=("$game")
  wid="$(timeout 20 xdotool search --sync --name "Tarvo Leap" | head -1)"
  [ -n "$wid" ] || fail "$name: no window appeared"
}
stop() {  # stop NAME [SIGNAL]: as a window manager's close (or a closed terminal) does; the run must end well
  kill -"${2:-TERM}" "$game"
  wait "$game"
  local status=$?
  [ "$status" -eq 0 ] || fail "$1: exited $status"
  # Nothing on standard error but the one line of a machine without sound.
  if grep -v "^\[audio\] no sound device" "$work/$1.err" | grep -q .; then fail "$1: a normal start is not quiet"; fi
}
inMenu() {  # inMenu NAME: until the run's menu is live (a slow build takes longer)
  for _ in $(seq 300); do
    grep -q " scene Scene_MainMenu" "$work/$1.trace" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$1: the menu never came"
}
size() { xdotool getwindowgeometry --shell "$wid" | sed -n "s/^$1=//p"; }
fullscreen() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
waitFor() {  # waitFor yes|no: until the window is (or is not) fullscreen
  for _ in $(seq 50); do
    if fullscreen; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.1
  done
  fail "the window did not become fullscreen=$1"
}

# A first run: a comfortable share of the screen's height, in the game's shape.
start first
# The window's class is the desktop entry's id, so a launcher or dock
# matches the window to its entry (StartupWMClass).
xprop -id "$wid" WM_CLASS | grep -q '"io.github.tarvoleap.TarvoLeap", "io.github.tarvoleap.TarvoLeap"' ||
  fail "the window's class is $(xprop -id "$wid" WM_CLASS)"
height="$(size HEIGHT)"
width="$(size WIDTH)"
[ "$height" -ge 700 ] && [ "$height" -le 1000 ] || fail "first window $width x $height on a 1280x1024 screen"
[ "$width" -lt "$height" ] || fail "first window $width x $height is not upright"
xdotool key --window "$wid" F11
waitFor yes
[ "$(size HEIGHT)" -eq 1024 ] || fail "fullscreen is $(size WIDTH) x $(size HEIGHT)"
xdotool key --window "$wid" F11
waitFor no
[ "$(size HEIGHT)" -eq "$height" ] || fail "back from fullscreen at $(size HEIGHT), not $height"
xdotool key --window "$wid" alt+Return
waitFor yes
inMenu first
xdotool key --window "$wid" m
sleep 0.3
stop first HUP  # the terminal it was started from closes
grep -q '"Sound":false' "$work/first.out" || fail "M did not switch the sound off: $(cat "$work/first.out")"
grep -q '"fullscreen": true' "$state" || fail "fullscreen was not remembered: $(cat "$state")"

# The next run comes back fullscreen. While it runs, a second copy on the
# same data folder is refused and leaves the first one's files alone.
start second
waitFor yes
inMenu second
[ -f "$data/settings.xml" ] || fail "the first run left no settings"
before="$(md5sum <"$data/settings.xml")"
"$program" --headless --no-java --data-dir "$data" --frames 2 --set-int Gun=5 >"$work/refused.out" 2>"$work/refused.err"
status=$?
[ "$status" -eq 1 ] || fail "a second copy on the same data folder exited $status"
grep -q "another copy" "$work/refused.err" || fail "the second copy did not say why"
[ "$(md5sum <"$data/settings.xml")" = "$before" ] || fail "the refused copy changed the settings"
# A second start as a launcher makes it (a window, not headless) brings the
# running copy's window back instead, and leaves nothing behind.
iconic() { xprop -id "$wid" WM_STATE | grep -q "window state: Iconic"; }
timeout 5 xdotool windowminimize --sync "$wid"
for _ in $(seq 30); do iconic && break; sleep 0.1; done
iconic || fail "the window could not be minimised"
# (A copy that got no answer would wait on its message box: the timeout ends it.)
timeout 10 "$program" --no-java --data-dir "$data" --frames 2 >"$work/again.out" 2>"$work/again.err"
status=$?
[ "$status" -eq 1 ] || fail "a second start exited $status (124: it got no answer and showed its box)"
for _ in $(seq 30); do iconic || break; sleep 0.1; done
iconic && fail "the second start left the first window minimised"
[ -e "$data/raise.request" ] && fail "the second start left its request behind"
# Killed outright: the lock goes with the process.
kill -9 "$game"
wait "$game" 2>/dev/null

# --frame-size sets this run's size, fitted to the screen, and neither uses
# nor changes what was remembered.
cp "$state" "$work/remembered.json"
start sized --frame-size 1080x1920
sleep 0.5
fullscreen && fail "--frame-size came up fullscreen"
[ "$(size HEIGHT)" -le 1000 ] || fail "a 1080x1920 frame opened a window $(size HEIGHT) pixels tall"
stop sized
cmp -s "$state" "$work/remembered.json" || fail "--frame-size changed the remembered window"
echo "window checks passed"
