#!/usr/bin/env bash
# Voice / Loop on the real window at 1024 x 720, with SDL's disk audio driver recording the sound:
# a one-segment tone chosen as the loop plays as a loop whose period is the loop buffer's length;
# a crossfade change and a range change rebuild it while it plays; it goes on while another page is
# shown and another voice chosen, and "Accept Loop" stops it on the loop page; after that, "0%" plays
# the stored loop again at its full length, and "Reject Loop" stops it; the window closed while a loop
# sounds ends the program with its settings written.
source "$(dirname "$0")/view_lib.sh" "$1"

AUDIO="$WORK/audio.raw"
# Waits until the sound recorded after frame $1 repeats with period $2.
expect_period() {
  local rc=0
  audio_probe_until period "$AUDIO" "$1" "$2" || rc=$?
  [ $rc -ne 1 ] || fail "the loop recorded after frame $1 does not repeat every $2 frames"
  [ $rc -ne 2 ] || fail "no loop of $2 frames was recorded after frame $1"
}
# Waits for a quarter second of silence recorded after frame $1.
expect_silence() { audio_probe_until silent "$AUDIO" "$1" 0.25 || fail "the sound did not stop $2"; }
# A frame of the recording made after the last input took effect: taken once the window has shown
# that input, 8192 frames on, so that what was mixed and buffered before it is behind.
mark() { echo $(($(python3 "$AUDIO_PROBE" size "$AUDIO") + 8192)); }

export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
open_window

# A new voice of 16384 samples whose segment 0 is a tone of one cycle per segment (harmonic 1).
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r FX FY FW FH < <(rect 50 1 1 32 17 12)
click_and_wait $((FX + FW / 2)) $((FY + 30))

press_key F6
press_key 2
CROSSFADE_VIEW="$(rect 40 16 23 32 22 7)"
[ "$(count_colour $CROSSFADE_VIEW 255 0 0)" -eq 0 ] || fail "the crossfade view shows a loop before any was made"

# The loop is segment 0: samples 0..127, 127 samples long; "0%" chosen before it starts is kept.
click_grid 40 9 5 32 5 1    # "Set Start and End to:" "Current Segment"
click_grid 40 4 2 32 24 1   # "0%"
click_grid 40 1 13 32 22 1  # "Start Loop"
FROM=$(mark)
expect_period "$FROM" 127
[ "$(count_colour $CROSSFADE_VIEW 255 0 0)" -gt 0 ] || fail "the crossfade view shows no loop buffer"

# "20%" while it plays: 127 - 25 frames.
click_grid 40 6 2 32 24 1
FROM=$(mark)
expect_period "$FROM" 102

# The end one sample back ("End", then "Select:" "<"): the loop becomes 126 samples, 126 - 25 frames.
click_grid 40 18 2 32 8 1
click_grid 40 20 1 32 8 1
FROM=$(mark)
expect_period "$FROM" 101

# Another page and another voice: the loop goes on.
press_key F1
expect_period "$(mark)" 101
press_key KP_2
expect_period "$(mark)" 101

# Back on the loop page (voice 1 again) it is still the one playing, and "Accept Loop" stops it; the
# crossfade view then shows no buffer.
press_key F6
[ "$(count_colour $CROSSFADE_VIEW 255 0 0)" -gt 0 ] || fail "the crossfade view shows no loop buffer while it plays"
press_key KP_1
expect_period "$(mark)" 101
click_grid 40 1 6 32 27 1  # "Accept Loop"
FROM=$(mark)
expect_silence "$FROM" "after Accept Loop"
[ "$(count_colour $CROSSFADE_VIEW 255 0 0)" -eq 0 ] || fail "the crossfade view shows a loop that no longer plays"

# "0%" now plays the stored loop again, 126 samples with no crossfade; "Reject Loop" stops it.
click_grid 40 4 2 32 24 1
expect_period "$(mark)" 126
[ "$(count_colour $CROSSFADE_VIEW 255 0 0)" -gt 0 ] || fail "the crossfade view shows no loop buffer"
click_grid 40 8 6 32 27 1  # "Reject Loop"
FROM=$(mark)
expect_silence "$FROM" "after Reject Loop"

# "20%" plays it once more; closing the window while it sounds ends the program cleanly, settings kept.
click_grid 40 6 2 32 24 1
expect_period "$(mark)" 101
close_window "$WIN"
wait_corvane_exit
expect_settings /v /s 0 255 0 2
echo PASS
