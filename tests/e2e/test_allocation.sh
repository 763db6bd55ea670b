#!/usr/bin/env bash
# Voice / Alloc (F6, then 4) on the real window at 1024 x 720, with SDL's disk audio driver recording
# the sound: the first voice holds a one-segment tone, the second is silent. A note key on the pattern
# page sounds the tone at the note's rate; picking another note for that key column on the allocation
# page's keyboard changes the rate; giving the column to the second voice slot (the grid's second row)
# makes the same key sound the silent voice.
source "$(dirname "$0")/view_lib.sh" "$1"
AUDIO_PROBE="$(dirname "$0")/audio_probe.py"
AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"

recorded() { python3 "$AUDIO_PROBE" size "$AUDIO"; }
# The length of the one loud run recorded after frame $1, once it has ended.
run_length() {
  local out deadline=$((SECONDS + E2E_TIMEOUT)) rc
  while ((SECONDS < deadline)); do
    rc=0
    out=$(python3 "$AUDIO_PROBE" runs "$AUDIO" "$1") || rc=$?
    if [ $rc -eq 0 ]; then
      [ "$(wc -l <<<"$out")" -eq 1 ] || fail "expected one note after frame $1, got: $out"
      read -r _ len _ <<<"$out"
      echo "$len"
      return 0
    fi
  done
  fail "no note was recorded after frame $1"
}
# Waits for 0.6 s recorded after frame $1 and fails when any of it is loud.
expect_quiet() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) rc
  while ((SECONDS < deadline)); do
    rc=0
    python3 - "$AUDIO" "$1" <<'PY' || rc=$?
import os, struct, sys
path, start = sys.argv[1], int(sys.argv[2])
need = int(0.6 * 44100)
size = os.path.getsize(path) // 4 if os.path.exists(path) else 0
if size < start + need:
    sys.exit(2)
with open(path, "rb") as f:
    f.seek(start * 4)
    data = f.read(need * 4)
left = struct.unpack("<%dh" % (need * 2), data)[0::2]
sys.exit(1 if any(abs(v) > 33 for v in left) else 0)
PY
    [ $rc -eq 0 ] && return 0
    [ $rc -eq 1 ] && fail "$2"
  done
  fail "nothing was recorded after frame $1"
}

read -r GX GY GW GH < <(rect 40 1 33 32 19 10)  # key-allocation grid: 96 columns, 8 rows
read -r KX KY KW KH < <(rect 40 1 33 32 15 4)   # note chooser
grid_cell() { echo "$((GX + ($1 * 2 + 1) * GW / 192)) $((GY + ($2 * 2 + 1) * GH / 16))"; }
white_key() { echo "$((KX + $1 * KW / 8 + ($2 * 2 + 1) * KW / 112)) $((KY + KH - 3))"; }
voice_button() { echo "$((W - 85 + 21 * ($1 - 1) + 10)) 38"; }

open_window

# Voice 1: 128 segments, segment 0 a tone of harmonic 1 (one cycle in 128 samples), the rest silent.
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r x y w h < <(rect 50 1 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + 20))
# Voice 2: silent.
click_and_wait $(voice_button 2)
press_key F2
click_grid 5 3 1 11 4 1
click_and_wait $(voice_button 1)

# Z on the pattern page: note 36 (octave 3) of track 1, voice 1: the segment plays at rate 130.8 / 220.
press_key F8
m=$(recorded)
press_key z
len=$(run_length "$m")
((len > 165 && len < 235)) || fail "note 36 played the tone for $len frames, not about 215"

# Column 36 on the grid (voice 1's row), then C of octave 4 on the chooser: the key plays note 48.
press_key F6
press_key 4
click_and_wait $(grid_cell 36 0)
click_and_wait $(white_key 4 0)
press_key F8
m=$(recorded)
press_key z
len=$(run_length "$m")
((len > 85 && len < 125)) || fail "after picking note 48 the tone lasted $len frames, not about 108"

# The column given to voice slot 2: its cell moves to the second row and the key sounds voice 2.
press_key F6
read -r cx cy < <(grid_cell 36 1)
[ "$(count_colour $((cx - 2)) $((cy - 2)) 5 5 0 255 0)" -eq 0 ] || fail "row 2 of column 36 is lit before the press"
click_and_wait "$cx" "$cy"
[ "$(count_colour $((cx - 2)) $((cy - 2)) 5 5 0 255 0)" -gt 10 ] || fail "the grid does not show column 36 in row 2"
press_key F8
m=$(recorded)
press_key z
expect_quiet "$m" "note 36 still sounds the first voice after its column was given to voice slot 2"

close_window "$WIN"
wait_corvane_exit
echo PASS
