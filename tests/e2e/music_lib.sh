# The setting of the song-page tests: the program at 1024 x 720 (view_lib.sh) with SDL's disk audio
# driver recording its sound, a tone voice to play, and waits on what was recorded. Sourced with the
# path of the corvane binary as $1.
source "$(dirname "${BASH_SOURCE[0]}")/view_lib.sh" "$1"
MUSIC_PROBE="$(dirname "${BASH_SOURCE[0]}")/music_probe.py"
AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"

# Frames recorded so far (0 before the first sound opens the device).
recorded() {
  if [ -f "$AUDIO" ]; then echo $(($(stat -c %s "$AUDIO") / 4)); else echo 0; fi
}
# Runs the probe command "$@" until it stops answering "not yet" (status 2); fails when it never does.
probe_until() {
  local rc=0
  probe_script_until "$MUSIC_PROBE" "$@" || rc=$?
  [ $rc -ne 2 ] || fail "the recording did not come to answer: $*"
  return $rc
}
# The first $2 notes recorded after frame $1, "START PEAKLEFT PEAKRIGHT" each.
notes_after() { probe_until bursts "$AUDIO" "$1" "$2"; }
# Marks where a playback starts: the frame recorded now ($MARK) and the clock, against which the
# driver's real pace is measured once the notes are in.
mark_start() {
  MARK=$(recorded)
  MARK_TIME=$(date +%s.%N)
}
# Fails unless the first $1 notes after the mark follow at the step period of $2 BPM.
expect_steady() {
  local period pace
  notes_after "$MARK" $(($1 + ${MUSIC_SPARE:-8})) >/dev/null
  pace=$(python3 -c "print(($(recorded) - $MARK) / ($(date +%s.%N) - $MARK_TIME))")
  period=$(python3 -c "print(15000 / $2)")
  probe_until steady "$AUDIO" "$MARK" "$1" "$period" "$pace" >&2 || fail "$1 notes after frame $MARK are not at $2 BPM"
}
# Fails unless the notes after the mark at $1 BPM are "STEPS/LEFT/RIGHT" ... (see music_probe.py),
# peaks as multiples of one note of voice 1 at the start's gains ($BASE). The listed notes are looked
# for among MUSIC_SPARE (default 8) more; 0 for a playback that ends.
BASE=15927
expect_notes() {
  local bpm=$1 pace period
  shift
  notes_after "$MARK" $(($# + ${MUSIC_SPARE:-8})) >/dev/null
  pace=$(python3 -c "print(($(recorded) - $MARK) / ($(date +%s.%N) - $MARK_TIME))")
  period=$(python3 -c "print(15000 / $bpm)")
  probe_until expect "$AUDIO" "$MARK" "$period" "$pace" "$BASE" "$@" >&2 || fail "the notes after frame $MARK are not: $*"
}
# Fails unless the first $2 seconds recorded after frame $1 are silent.
expect_silence() { probe_until quiet "$AUDIO" "$1" "$2" >/dev/null || fail "${3:-sound after frame $1}"; }

# Voice 1 (and each voice slot named in $@, default only 1): 128 segments, segment 0 a tone of
# harmonic 1 at full level, the rest silent; voice 1 is current afterwards.
make_tone_voices() {
  local v current=1
  for v in "${@:-1}"; do
    if ((v != current)); then
      click_and_wait $((W - 85 + 21 * (v - 1) + 10)) 38
      current=$v
    fi
    press_key F2
    click_grid 5 3 1 11 4 1
    press_key F3
    read -r x y w h < <(rect 50 1 1 32 17 12)
    click_and_wait $((x + w / 2)) $((y + 2))
  done
  ((current == 1)) || click_and_wait $((W - 85 + 10)) 38
}

# Song-page controls (grid places of the interface table).
PLAY="40 2 3 32 28 1"
SECOND_TRANSPORT="40 5 3 32 28 1"  # "Stop" on the pattern page, the loop button on the others
THIRD_TRANSPORT="40 8 3 32 28 1"   # "Stop" on the sequence and song pages

# "X VALUE": where to press a horizontal fader at rect x y w h with range min..max to get about
# $7, and the value that press gives.
hfader_press() {
  python3 - "$@" <<'PY'
import sys
x, y, w, h, lo, hi, want = (int(v) for v in sys.argv[1:])
thumb = max(w // 20, 25)
per = (w - thumb) / (hi - lo)
lx = thumb // 2 + int((want - lo) * per + per / 2)
print(x + lx, int((lx - thumb // 2) / per + lo))
PY
}
# Centre of cell (step $1, track $2) of the pattern grid showing $3 steps.
grid_cell() {
  local gx gy gw gh
  read -r gx gy gw gh < <(rect 40 10 29 32 7 18)
  local cw=$(((gw - 9) / $3)) rh=$(((gh - 16) / 8))
  echo "$((gx + $1 * cw + cw / 2 - 4)) $((gy + $2 * rh + rh / 2))"
}

# Fills track 1 of the pattern shown (16 steps) with note 36 every $1 steps, the cursor advance.
fill_every() {
  local inc=$1
  send_click $(centre 40 $((30 + inc)) 1 32 28 1)   # "Step:" button $inc (may be chosen already)
  send_click $(grid_cell 0 0 16)   # the cursor may be there already
  for ((s = 0; s < 16; s += inc)); do press_key z; done
}
# Centre of position $1 in the sequence page's step box.
step_cell() {
  local x y w h
  read -r x y w h < <(rect 40 1 27 32 7 20)
  echo "$((x + ($1 % 8) * (w / 8) + w / 16)) $((y + ($1 / 8) * (h / 4) + h / 8))"
}
# A press on lane $1 (0..3) of the sequence page's track box: its header, or with $2 the mute
# strip of track $2.
lane_press() {
  local x y w h rh
  read -r x y w h < <(rect 40 29 11 32 7 20)
  rh=$((h / 4))
  if [ -n "${2:-}" ]; then
    echo "$((x + 10)) $((y + $1 * rh + 20 + $2 * (rh - 20) / 8 + 2))"
  else
    echo "$((x + w / 2)) $((y + $1 * rh + 8))"
  fi
}

# "Y VALUE": where to press a vertical fader at rect x y w h with range min..max to get about $7
# (the top end is max), and the value that press gives.
vfader_press() {
  python3 - "$@" <<'PY'
import sys
x, y, w, h, lo, hi, want = (int(v) for v in sys.argv[1:])
thumb = max(h // 20, 25)
per = (h - thumb) / (hi - lo)
ly = thumb // 2 + int((hi - want) * per + per / 2)
print(y + ly, int(hi - (ly - thumb // 2) / per))
PY
}
# Notes of note 36 on track $1 of the pattern shown (16 steps) from step $2 on, every $3 steps.
fill_track() {
  send_click $(centre 40 $((30 + $3)) 1 32 28 1)   # "Step:" button (may be chosen already)
  click_and_wait $(grid_cell "$2" "$1" 16)
  for ((s = $2; s < 16; s += $3)); do press_key z; done
}

# Records through a FIFO instead of a file: a reader (music_probe.py record) appends what the driver
# writes to $AUDIO as before and notes when each piece arrived in $AUDIO_TIMES, which tells when a
# note would have been heard and when the machine held everything back. Call before open_window.
record_through_fifo() {
  AUDIO_FIFO="$WORK/audio.fifo"
  AUDIO_TIMES="$WORK/audio.times"
  mkfifo "$AUDIO_FIFO"
  python3 "$MUSIC_PROBE" record "$AUDIO_FIFO" "$AUDIO" "$AUDIO_TIMES" &
  RECORDER_PID=$!
  export SDL_DISKAUDIOFILE="$AUDIO_FIFO"
}
# Fails unless $2 steps after the mark, at $1 BPM, sound on the step grid with both tracks together.
# On a busy machine many steps are not judged (see music_probe.py grid): the recording may take longer.
expect_on_grid() {
  E2E_TIMEOUT=${E2E_GRID_TIMEOUT:-75} probe_until grid "$AUDIO" "$AUDIO_TIMES" "$MARK" "$2" "$1" ||
    fail "the steps after frame $MARK are off the grid"
}

# Holds the left button down on the fader at x $1 and moves it between y $2 and $3 until
# stop_dragging; the window redraws on every move.
start_dragging() {
  local x=$1 y0=$2 y1=$3
  xdotool mousemove --window "$WIN" "$x" "$y0" mousedown 1
  (
    while :; do
      xdotool mousemove --window "$WIN" "$x" "$y1" mousemove --window "$WIN" "$x" "$y0"
    done
  ) &
  DRAG_PID=$!
}
stop_dragging() {
  kill "$DRAG_PID" 2>/dev/null || true
  wait "$DRAG_PID" 2>/dev/null || true
  DRAG_PID=""
  xdotool mouseup 1
}

RECORDER_PID=""
DRAG_PID=""
# Ends the recorder and a drag too, then what lib.sh starts, which reads the test's status from $?.
music_cleanup() {
  local rc=$?
  [ -n "$DRAG_PID" ] && kill "$DRAG_PID" 2>/dev/null || true
  [ -n "$RECORDER_PID" ] && kill "$RECORDER_PID" 2>/dev/null || true
  [ -n "$RECORDER_PID" ] && wait "$RECORDER_PID" 2>/dev/null || true
  set +e  # a failed test's status must not end the trap before cleanup
  (exit $rc)
  cleanup
}
trap music_cleanup EXIT
