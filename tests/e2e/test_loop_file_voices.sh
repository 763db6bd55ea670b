#!/usr/bin/env bash
# Voice / Loop on voices opened from files that are not the program's own 44100 Hz mono: a 1000 Hz
# sine written by sox at 8000 Hz mono and at 48000 Hz stereo, each opened on the open page, chosen
# whole ("<>") and looped ("Start Loop"), is heard at 1000 Hz in what SDL's disk driver records, on
# both channels of the stereo one; "Accept Loop" stops each.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

# One sample more than a whole number of cycles: the whole voice, last - first, is 1000 cycles long.
# The null input is given the rate too, or sox counts the length in its own samples of 48000 Hz.
mkdir -p "$WORK/open" "$WORK/save"
sox -r 8000 -n -r 8000 -c 1 -b 16 "$WORK/open/tone8k.wav" synth 8001s sine 1000 gain -6
sox -r 48000 -n -r 48000 -c 2 -b 16 "$WORK/open/tone48k.wav" synth 48001s sine 1000 gain -6

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
start_xvfb
start_in_folders "$WORK/open" "$WORK/save"

# A frame of the recording made after the last input took effect: taken once the window has shown
# that input, 8192 frames on, so that what was mixed and buffered before it is behind.
mark() { echo $(($(python3 "$AUDIO_PROBE" size "$AUDIO") + 8192)); }

# Opens row $1 of the open list, a voice named $2 that the title bar says is $3 bytes long.
open_row() {
  click_list_row "$1"
  click_grid $OPEN_FILE
  expect_title "$2" "$3"
}

# On the loop page: loops the whole voice ($1 names it) and expects a quarter second of it at 1000 Hz
# on each channel of the recording listed in $2; then stops it.
loop_heard_at_1000() {
  click_grid 40 38 1 32 8 1   # "<>": the whole voice
  click_grid 40 1 13 32 22 1  # "Start Loop"
  local from channel hz peak
  from=$(mark)
  for channel in $2; do
    read -r hz peak < <(audio_probe_until pitch "$AUDIO" "$from" 11025 "$channel") ||
      fail "no quarter second of the loop of $1 was recorded"
    echo "$1: channel $channel at $hz Hz, peak $peak"
    python3 -c "import sys; sys.exit(0 if abs($hz - 1000) < 10 and $peak > 3000 else 1)" ||
      fail "the loop of $1 sounds at $hz Hz (peak $peak) on channel $channel, not at 1000 Hz"
  done
  click_grid 40 1 6 32 27 1  # "Accept Loop"
  audio_probe_until silent "$AUDIO" "$(mark)" 0.25 || fail "the loop of $1 did not stop"
}

# The list is sorted byte-wise: tone48k.wav, then tone8k.wav.
press_key F2
press_key 2
open_row 1 tone8k 16002
press_key F6
press_key 2
loop_heard_at_1000 tone8k "0"

press_key F2
open_row 0 tone48k 96002
press_key F6
loop_heard_at_1000 tone48k "0 1"

close_window "$WIN"
wait_corvane_exit
echo PASS
