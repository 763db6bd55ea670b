#!/usr/bin/env bash
# Voice / Loop on the real window at 1024 x 720 with a voice loaded from a WAV file whose only zero
# samples after a positive one are known: the whole voice chosen with "<>", the loop start moved
# forward and the loop end moved back to those zero crossings by the zero searches, and the loop
# then started: SDL's disk audio driver records it repeating with the length between them.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"
AUDIO_PROBE="$(dirname "$0")/audio_probe.py"

# 4000 samples, none of them 0 but samples 1000 (after a positive one) and 3001 (before one): the
# start search forward from 1 stops at 1000; the end search back from 3998 meets 3001, whose right
# neighbour is positive, and puts the end just before it, on 3000.
mkdir -p "$WORK/open" "$WORK/save"
python3 - "$WORK/open/zeros.wav" <<'PY'
import random, struct, sys, wave
random.seed(7)
v = [random.choice((-1, 1)) * random.randint(200, 20000) for _ in range(4000)]
v[999], v[1000] = 5000, 0
v[3001], v[3002] = 0, 5000
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(44100)
    w.writeframes(struct.pack("<%dh" % len(v), *v))
PY

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n' "$WORK/open" "$WORK/save" >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

press_key F2
press_key 2
click_list_row 0
click_grid $OPEN_FILE
expect_title zeros 8000

press_key F6
press_key 2
click_grid 40 38 1 32 8 1   # "<>": 0..3999
click_grid 40 10 2 32 11 1  # "Start Loop" ">": the start moves to 1000
click_grid 40 3 2 32 12 1   # "End Loop" "<": the end moves to 3000
click_grid 40 4 2 32 24 1   # "0%"
send_click $(centre 40 1 13 32 22 1)  # "Start Loop": 2000 samples, 2000 frames at 0 %

deadline=$((SECONDS + E2E_TIMEOUT))
while ((SECONDS < deadline)); do
  rc=0
  python3 "$AUDIO_PROBE" period "$AUDIO" 0 2000 || rc=$?
  [ $rc -eq 0 ] && break
  [ $rc -eq 2 ] || fail "the loop between the zero crossings does not repeat every 2000 frames"
done
((SECONDS < deadline)) || fail "no loop was recorded"

close_window "$WIN"
wait_corvane_exit
echo PASS
