#!/usr/bin/env bash
# Open File and the preview note key on a file that another process keeps exchanging with a FIFO
# (renameat2 RENAME_EXCHANGE in a loop, as anyone who may write the folder can). Into each of voice
# slots 1 to 7 in turn, the note key previews the file and "Open File" opens it while the swapping
# goes on. The window keeps answering: a later open of another file into slot 8 shows in the title
# bar. Each of slots 1 to 7 then holds the whole voice or, where the open met the pipe, nothing, as
# before; the program says nothing about the pipe, and nothing it or the test started is left running.
# The file was opened by name a second time, by the sound-file library, with an open that waits on a
# pipe for a writer for good: the window froze within a few presses.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

OPEN="$WORK/open"
mkdir -p "$OPEN" "$WORK/save"
sox -n -r 44100 -c 1 -b 16 "$OPEN/voice.wav" synth 1 sine 440   # 88200 bytes as a voice
sox -n -r 44100 -c 1 -b 16 "$OPEN/final.wav" synth 0.5 sine 660 # 44100 bytes
mkfifo "$OPEN/.pipe"                                            # hidden: not in the open list

# The swapper: exchanges the two names as fast as it can until it is told to stop (SIGTERM) or its
# parent is gone, then leaves the file under its own name.
SWAPPER_PID=""
stop_swapper() {
  [ -n "$SWAPPER_PID" ] || return 0
  kill -TERM "$SWAPPER_PID" 2>/dev/null || true
  wait "$SWAPPER_PID" 2>/dev/null || true
  SWAPPER_PID=""
}
# lib.sh's cleanup reads the status the test ends with: it is handed on, and errexit is off for that.
trap 'rc=$?; set +e; stop_swapper; (exit $rc); cleanup' EXIT

start_swapper() {
  mkfifo "$WORK/swapper.out"
  python3 - "$OPEN/voice.wav" "$OPEN/.pipe" >"$WORK/swapper.out" <<'PY' &
import ctypes, os, signal, stat, sys
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
a, b = (os.fsencode(p) for p in sys.argv[1:3])
stop = False
def end(*_):
    global stop
    stop = True
signal.signal(signal.SIGTERM, end)
parent = os.getppid()
def exchange():
    if libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0:
        sys.exit("renameat2: " + os.strerror(ctypes.get_errno()))
print("swapping", flush=True)
n = 0
while not stop and (n % 4096 != 0 or os.getppid() == parent):
    exchange()
    n += 1
if stat.S_ISFIFO(os.lstat(a).st_mode):
    exchange()
print("swapped %d times" % n, flush=True)
PY
  SWAPPER_PID=$!
  exec {SWAP_FD}<"$WORK/swapper.out"
  local line=""
  read -r -t "$E2E_TIMEOUT" -u "$SWAP_FD" line || true
  [ "$line" = swapping ] || fail "the swapper did not start"
}

# Captures settled frames until one shows voice slot $1 as the current one (top right), then says
# what the title bar shows of it: "NAME LENGTH" for one of the voices given as "NAME:LENGTH" in $2...,
# "empty" for no voice; fails on anything else.
TITLE_CHECK="$WORK/title_check.py"
cat >"$TITLE_CHECK" <<'PY'
import sys
snap, width = sys.argv[1], int(sys.argv[2])
data = open(snap, "rb").read()
# The title bar's voice lines (x 228 to 420, y 16 to 45): one colour when the slot holds no voice.
colours = {data[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(16, 45) for x in range(228, 420)}
sys.exit(0 if len(colours) == 1 else 1)
PY
slot_shows() {
  local slot=$1 deadline=$((SECONDS + E2E_TIMEOUT)) voice
  shift
  while ((SECONDS < deadline)); do
    snap_stable "$WIN"
    python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" 942 16 "Voice...$slot" >/dev/null || continue
    for voice in "$@"; do
      if python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" 228 16 "Sample.....${voice%:*}" >/dev/null &&
        python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" 228 31 "Length.....${voice#*:}" >/dev/null; then
        echo "${voice%:*} ${voice#*:}"
        return 0
      fi
    done
    python3 "$TITLE_CHECK" "$SNAP_FILE" "$SNAP_WIDTH" && { echo empty; return 0; }
    fail "slot $slot holds neither $* nor nothing"
  done
  fail "the window did not show slot $slot within $E2E_TIMEOUT s"
}

start_xvfb
start_in_folders "$OPEN" "$WORK/save"
press_key F2
press_key 2
expect_list_row 0 final.wav "$(stat -c %s "$OPEN/final.wav")"
expect_list_row 1 voice.wav "$(stat -c %s "$OPEN/voice.wav")"

start_swapper
# Nothing here waits: a window that froze takes no more input, and the open below shows whether it did.
for slot in 1 2 3 4 5 6 7; do
  send_key "KP_$slot"
  click_list_row 1 send
  send_key n
  send_click $(centre $OPEN_FILE)
  send_key F2
  send_key 2
done
# The window still answers: another file, opened into slot 8 after all that, is in the title bar.
send_key KP_8
click_list_row 0 send
send_click $(centre $OPEN_FILE)
slot_shows 8 final:44100 >/dev/null
stop_swapper
line=""
read -r -t "$E2E_TIMEOUT" -u "$SWAP_FD" line || true
echo "the swapper: $line"
[ -f "$OPEN/voice.wav" ] && [ -p "$OPEN/.pipe" ] || fail "the swapper did not leave the file in its place"

# Each open loaded the whole voice or left its slot empty, as it was.
LOADED=0
for slot in 1 2 3 4 5 6 7; do
  send_key KP_8
  slot_shows 8 final:44100 >/dev/null
  send_key "KP_$slot"
  shown=$(slot_shows "$slot" voice:88200) || exit 1
  [ "$shown" = empty ] || LOADED=$((LOADED + 1))
done
echo "opens while swapped: $LOADED of 7 loaded, $((7 - LOADED)) refused"

# The program said nothing of the pipe: a file that does not open is no error to report.
! grep -e voice.wav -e .pipe "$WORK/stderr.log" || fail "the program spoke of the file"
close_window "$WIN"
wait_corvane_exit
echo PASS
