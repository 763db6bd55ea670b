# Shared by the end-to-end tests: sourced with the path of the corvane binary as $1.
# Each test gets its own copy of the program with its own Resources folder (so the settings file
# it reads and writes is its own), its own Xvfb display, and a trap that ends everything it started.
# Nothing here waits for a fixed time: every wait is for a line, a window or a process to end.
set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-30}
CORVANE_SRC=$(readlink -f "${1:?usage: $0 path/to/corvane}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/corvane_e2e.XXXXXX")
WORK=$(cd "$WORK" && pwd -P)  # the program's current directory as it will report it
mkdir -p "$WORK/bin" "$WORK/Resources" "$WORK/home"
cp "$CORVANE_SRC" "$WORK/bin/corvane"
for png in corvane.png fader.png; do
  src="$(dirname "$CORVANE_SRC")/../Resources/$png"
  if [ -f "$src" ]; then cp "$src" "$WORK/Resources/"; fi
done
SETTINGS="$WORK/Resources/corvane.ini"
XVFB_PID=""
CORVANE_PID=""
OUT_FD=""
RUN_AS=()  # what the program is started under (run_as_ordinary_user)

cleanup() {
  local rc=$?
  [ -n "$CORVANE_PID" ] && kill -9 "$CORVANE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null || true
  if [ $rc -ne 0 ]; then
    echo "---- stdout of corvane:"; cat "$WORK/stdout.log" 2>/dev/null || true
    echo "---- stderr of corvane:"; cat "$WORK/stderr.log" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the probe script $1 with the rest of the arguments until it stops answering "not yet" (status
# 2): prints what it printed and returns its status; 2 when it still has not answered after
# E2E_TIMEOUT seconds.
probe_script_until() {
  local script=$1 deadline=$((SECONDS + E2E_TIMEOUT)) rc out
  shift
  while ((SECONDS < deadline)); do
    rc=0
    out=$(python3 "$script" "$@") || rc=$?
    if [ $rc -ne 2 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return $rc
    fi
  done
  return 2
}

# What SDL's disk driver recorded, asked of audio_probe.py ("$@", see there).
AUDIO_PROBE="$(dirname "${BASH_SOURCE[0]}")/audio_probe.py"
audio_probe_until() { probe_script_until "$AUDIO_PROBE" "$@"; }

# Starts Xvfb on a free display, with any further options given; it writes the display number to the
# FIFO when it is ready.
start_xvfb() {
  mkfifo "$WORK/displayfd"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset "$@" \
    3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local n=""
  read -r -t "$E2E_TIMEOUT" n <"$WORK/displayfd" || true
  [ -n "$n" ] || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=":$n"
}

# From here on the program runs as an ordinary user, whose ids go to PROGRAM_UID and PROGRAM_GID: file
# and folder permissions do not hold for root, so a test running as root hands its folder to "nobody"
# and starts the program as nobody, without root's groups. Any other user runs the program as itself.
run_as_ordinary_user() {
  if [ "$(id -u)" -eq 0 ]; then
    PROGRAM_UID=$(id -u nobody)
    PROGRAM_GID=$(id -g nobody)
    chown -R "$PROGRAM_UID:$PROGRAM_GID" "$WORK"
    RUN_AS=(setpriv --reuid="$PROGRAM_UID" --regid="$PROGRAM_GID" --clear-groups)
  else
    PROGRAM_UID=$(id -u)
    PROGRAM_GID=$(id -g)
  fi
}

# Starts the copied program with the test folder as its current directory. Its standard output
# goes through a FIFO so lines can be awaited as they are printed; every line read is kept in
# $WORK/stdout.log. Its sound goes to SDL's silent driver unless E2E_AUDIODRIVER names another
# (disk, with SDL_DISKAUDIOFILE, records it). E2E_FSIZE, when set, limits the files it writes to that
# many KiB. E2E_PRELOAD, when set, is a shared library loaded into the program before its own
# (LD_PRELOAD); AddressSanitizer is told to allow it ahead of its runtime.
start_corvane() {
  local env=(HOME="$WORK/home" SDL_AUDIODRIVER="${E2E_AUDIODRIVER:-dummy}")
  if [ -n "${E2E_PRELOAD:-}" ]; then
    env+=(LD_PRELOAD="$E2E_PRELOAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
  fi
  rm -f "$WORK/stdout" "$WORK/stdout.log"
  # A settings file the test wrote is the program's to replace.
  if [ ${#RUN_AS[@]} -gt 0 ]; then chown -R "$PROGRAM_UID:$PROGRAM_GID" "$WORK/Resources"; fi
  mkfifo "$WORK/stdout"
  (cd "$WORK" && if [ -n "${E2E_FSIZE:-}" ]; then ulimit -f "$E2E_FSIZE"; fi &&
    exec "${RUN_AS[@]}" env "${env[@]}" "$WORK/bin/corvane") \
    >"$WORK/stdout" 2>"$WORK/stderr.log" &
  CORVANE_PID=$!
  exec {OUT_FD}<"$WORK/stdout"
  : >"$WORK/stdout.log"
}

# Reads printed lines until one equals $1.
wait_for_line() {
  local line
  while IFS= read -r -t "$E2E_TIMEOUT" -u "$OUT_FD" line; do
    printf '%s\n' "$line" >>"$WORK/stdout.log"
    [ "$line" = "$1" ] && return 0
  done
  fail "no line \"$1\" was printed"
}

# The id of the program's window, once it exists under its title.
corvane_window() {
  local id
  id=$(timeout "$E2E_TIMEOUT" xdotool search --sync --name '^Corvane Version 1\.0$' | head -n 1) || true
  [ -n "$id" ] || fail "no window titled \"Corvane Version 1.0\""
  printf '%s\n' "$id"
}

# "WIDTHxHEIGHT" of a window.
window_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'
}

# Asks the window to close the way a window manager's close button does: a WM_DELETE_WINDOW
# client message.
close_window() {
  /usr/bin/python3 - "$DISPLAY" "$1" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display(sys.argv[1])
w = d.create_resource_object("window", int(sys.argv[2], 0))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
if delete not in (w.get_wm_protocols() or []):
    sys.exit("the window does not take WM_DELETE_WINDOW")
ev = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
w.send_event(ev, event_mask=X.NoEventMask)
d.sync()  # a round trip: a request only flushed can be lost when the connection closes at once
d.close()
PY
}

# Holds the program's address space to the size it maps now plus $1 bytes (default 0), from outside as
# prlimit --as does; the soft limit it had goes to OLD_LIMIT for lift_address_space.
hold_address_space() {
  local vm_kib
  vm_kib=$(awk '/^VmSize:/ {print $2}' "/proc/$CORVANE_PID/status")
  OLD_LIMIT=$(prlimit --pid "$CORVANE_PID" --as --noheadings --output SOFT --raw)
  prlimit --pid "$CORVANE_PID" --as=$((vm_kib * 1024 + ${1:-0})): || fail "no limit could be set"
}
lift_address_space() { prlimit --pid "$CORVANE_PID" --as="$OLD_LIMIT": || fail "the limit could not be lifted"; }

# Waits for the program to end and reads the rest of its output; its exit status goes to CORVANE_STATUS.
wait_corvane_end() {
  local line
  CORVANE_STATUS=0
  while IFS= read -r -t "$E2E_TIMEOUT" -u "$OUT_FD" line; do
    printf '%s\n' "$line" >>"$WORK/stdout.log"
  done
  timeout "$E2E_TIMEOUT" tail --pid="$CORVANE_PID" -f /dev/null || fail "corvane did not end"
  wait "$CORVANE_PID" || CORVANE_STATUS=$?
  CORVANE_PID=""
  exec {OUT_FD}<&-
}

# Waits for the program to end and checks it exited with 0.
wait_corvane_exit() {
  wait_corvane_end
  [ "$CORVANE_STATUS" -eq 0 ] || fail "corvane exited with status $CORVANE_STATUS"
}

# The settings file the program writes for these values, byte for byte.
canonical_settings() {  # current save red green blue resolution
  printf '[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n\r\n[UIColour]\r\nBlue="%s"\r\nGreen="%s"\r\nRed="%s"\r\n\r\n[UIScreen]\r\nResolution="%s"\r\n' \
    "$1" "$2" "$5" "$4" "$3" "$6"
}

# Compares the settings file with the bytes written for these values.
expect_settings() {  # current save red green blue resolution
  canonical_settings "$@" >"$WORK/expected.ini"
  cmp "$WORK/expected.ini" "$SETTINGS" || {
    echo "expected:"; od -c "$WORK/expected.ini" | head -20
    echo "written:"; od -c "$SETTINGS" | head -20
    fail "settings file differs"
  }
}
