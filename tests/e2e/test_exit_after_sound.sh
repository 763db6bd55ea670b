#!/usr/bin/env bash
# Ending the program while it sounds: notes played by key and a pattern playing (the audio device and
# the step timer both running), then the window closed, SIGTERM or SIGHUP. The end of the exit is
# made slow (slow_exit.c, given as $2): a thread the program left running would meet its objects
# destroyed there, which the sanitizer build reports, and is named on standard error in any build.
# Every way ends with status 0, the settings written and nothing reported.
source "$(dirname "$0")/music_lib.sh" "$1"
export E2E_PRELOAD
E2E_PRELOAD=$(readlink -f "${2:?usage: $0 path/to/corvane path/to/libslow_exit.so}")

start_xvfb
for way in close TERM HUP; do
  rm -f "$AUDIO"
  start_in_window
  make_tone_voices 1
  press_key F8
  mark_start
  fill_every 4   # each note entered sounds
  notes_after "$MARK" 4 >/dev/null
  mark_start
  click_grid $PLAY
  notes_after "$MARK" 2 >/dev/null
  if [ "$way" = close ]; then close_window "$WIN"; else kill -s "$way" "$CORVANE_PID"; fi
  wait_corvane_exit
  expect_settings /v /s 0 255 0 2
  if grep -q "ERROR: AddressSanitizer\|runtime error:" "$WORK/stderr.log"; then
    fail "ended by $way: the sanitizers reported a fault"
  fi
  # The program's own threads: SDL's audio device thread and the step timer (the GL driver's are
  # the driver's business).
  if grep -E "^still running at exit: (SDLAudio|CorvaneTimer)" "$WORK/stderr.log" >&2; then
    fail "ended by $way: threads ran on after the program's own objects were destroyed"
  fi
  echo "ok: $way"
done
echo PASS
