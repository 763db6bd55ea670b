#!/usr/bin/env bash
# Voice / Tools on the real window at 1024 x 720, with SDL's disk audio driver recording what the
# note key plays: a new voice whose first segment is a tone; a range chosen on the whole-voice view
# and trimmed on the zoomed view; the current segment copied onto the end of the voice, copied
# reversed, deleted, copied into another slot; the voice normalized, the range faded out, the end of
# the range nudged and the range deleted; a curve made from the voice and applied to its volume; the
# whole voice selected and deleted.
# Where each tone lands in the voice, and how loud it is, is read back from the sound of the voice.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
PROBE="$(dirname "$0")/view_probe.py"
AUDIO_PROBE="$(dirname "$0")/audio_probe.py"

W=1024
H=720
centre() {
  local x y w h
  read -r x y w h < <(python3 "$PROBE" rect $W $H "$@")
  echo "$((x + w / 2)) $((y + h / 2))"
}
click_grid() { click_and_wait $(centre "$@"); }
region_as() { local k=$1; shift; python3 "$PROBE" same "$SNAP_FILE" "$WORK/keep_$k.rgb" "$SNAP_WIDTH" "$@"; }

AUDIO="$WORK/audio.raw"
# Plays the current voice with the note key and prints its loud runs, "START LENGTH PEAK" per line,
# START counted from the start of the first run.
RUNS=""
play_voice() {
  local from rc deadline=$((SECONDS + E2E_TIMEOUT)) out
  from=$(python3 "$AUDIO_PROBE" size "$AUDIO")
  send_key n
  while ((SECONDS < deadline)); do
    rc=0
    out=$(python3 "$AUDIO_PROBE" runs "$AUDIO" "$from") || rc=$?
    if [ $rc -eq 0 ]; then
      RUNS=$(awk 'NR == 1 {s = $1} {print $1 - s, $2, $3}' <<<"$out")
      echo "runs: $(tr '\n' ';' <<<"$RUNS")"
      return 0
    fi
  done
  fail "the note key played nothing"
}
# Checks the runs of the last play: "$1" is the list of run starts, each run at most 128 frames
# long unless named in $2 as START:LENGTH.
expect_runs() {
  local starts
  starts=$(awk '{printf "%s%s", sep, $1; sep = " "}' <<<"$RUNS")
  [ "$starts" = "$1" ] || fail "tones at $starts, expected at $1"
  while read -r s len _; do
    local want=128
    for named in ${2:-}; do [ "${named%%:*}" = "$s" ] && want=${named##*:}; done
    ((len <= want && len > want - 32)) || fail "the tone at $s lasts $len frames, expected about $want"
  done <<<"$RUNS"
}
peak_of() { awk -v n="$1" 'NR == n {print $3}' <<<"$RUNS"; }

export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n' >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

# A new voice of 16384 samples whose segment 0 is a tone of one cycle per segment (harmonic 1).
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r FX FY FW FH < <(python3 "$PROBE" rect $W $H 50 1 1 32 17 12)
click_and_wait $((FX + FW / 2)) $((FY + 30))

press_key F6  # Voice / Tools, its first sub-page
read -r VX VY VW VH < <(python3 "$PROBE" rect $W $H 40 16 23 32 5 3)
read -r ZX ZY ZW ZH < <(python3 "$PROBE" rect $W $H 40 16 23 32 11 10)
ZOOM="$ZX $ZY $ZW $ZH"
keep_snap no_selection

# The start pressed on the whole-voice view, then "End" and the end dragged along it: the zoomed
# view shows the range.
click_and_wait $((VX + 5)) $((VY + VH / 2))
click_grid 40 18 2 32 8 1
xdotool mousemove --window "$WIN" $((VX + VW / 4)) $((VY + VH / 2)) mousedown 1
for ((x = VX + VW / 4; x <= VX + VW / 2; x += 8)); do xdotool mousemove --window "$WIN" "$x" $((VY + VH / 2)); done
xdotool mouseup 1
wait_for_change
region_as no_selection $ZOOM && fail "the zoomed view shows nothing of the range chosen"
keep_snap chosen
# A press in the zoomed view trims the end back.
click_and_wait $((ZX + ZW / 4)) $((ZY + ZH / 2))
region_as chosen $ZOOM && fail "the zoomed view did not follow its trim"

play_voice
expect_runs "0"
PEAK=$(peak_of 1)

# "Current Segment" selects samples 0..127; "Copy" appends them: the voice is 16512 samples long.
click_grid 40 9 5 32 5 1
click_grid 40 1 6 32 20 1
play_voice
expect_runs "0 16384"
# The copy is selected: "Reverse Copy" appends it again, reversed, right behind it.
click_grid 40 8 6 32 20 1
play_voice
expect_runs "0 16384" "16384:256"
# "Delete Range" removes the reversed copy again and leaves no selection.
click_grid 40 1 6 32 10 1
play_voice
expect_runs "0 16384"

# "Copy Range to Voice:" "3" without a selection copies nothing and stays on voice 1 ...
send_click $(centre 40 3 1 32 17 1)
# ... with segment 0 selected it makes voice 3 of those 128 samples and edits it.
click_grid 40 9 5 32 5 1
click_grid 40 3 1 32 17 1
play_voice
expect_runs "0"
press_key KP_1
play_voice
expect_runs "0 16384"

# "Normalize Voice" raises both tones to full scale; "Fade out Range (>)" over segment 0 lowers the
# first one only.
click_grid 40 1 6 32 14 1
play_voice
expect_runs "0 16384"
# (The note plays at the keyboard volume, so full scale sounds as the same fraction of it.)
(($(peak_of 1) > PEAK * 21 / 20)) || fail "Normalize Voice did not raise the tones"
send_click $(centre 40 9 5 32 5 1)  # already chosen: nothing changes on screen
click_grid 40 8 6 32 14 1
play_voice
expect_runs "0 16384"
(($(peak_of 1) < $(peak_of 2) * 9 / 10)) || fail "Fade out Range did not lower the first tone"

# "Select:" ">>" moves the end ("End" is still chosen) of the range 0..127 to 255; "Delete Range" then
# takes segments 0 and 1: the copy moves 256 samples forward, and is the only tone left.
click_grid 40 23 1 32 8 1
click_grid 40 1 6 32 10 1
play_voice
expect_runs "0"
TONE_PEAK=$(peak_of 1)

# "Function From Voice" makes curve 1 from the loudness of each segment (the editor shows it), and
# "Voice Volume" applies it: the loud segment keeps its level, nothing else sounds.
keep_snap before_curve
read -r CX CY CW CH < <(python3 "$PROBE" rect $W $H 40 16 23 32 23 6)
click_grid 40 16 7 32 22 1
region_as before_curve $CX $CY $CW $CH && fail "the curve editor does not show the curve made from the voice"
send_click $(centre 40 1 6 32 24 1)  # the picture stays as it is
play_voice
expect_runs "0"
(($(peak_of 1) >= TONE_PEAK * 9 / 10)) || fail "Voice Volume with the voice's own curve lowered its loud segment"

# "<>" and "Delete Range" take the whole voice: the slot is empty and the note key plays nothing.
click_grid 40 38 1 32 8 1
click_grid 40 1 6 32 10 1
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
deadline=$((SECONDS + E2E_TIMEOUT))
until python3 "$AUDIO_PROBE" silent "$AUDIO" "$FROM" 0.6; do
  ((SECONDS < deadline)) || fail "an emptied slot still sounds"
done

close_window "$WIN"
wait_corvane_exit
echo PASS
