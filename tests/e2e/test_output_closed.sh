#!/usr/bin/env bash
# Standard output whose reader has gone (a pipe into a program that has ended): the progress lines
# are lost, but the program runs on, and the close button still writes the settings file.
source "$(dirname "$0")/lib.sh" "$1"

start_xvfb
# A pipe with its reading end already closed, and SIGPIPE back at its default for the program.
(cd "$WORK" && HOME="$WORK/home" SDL_AUDIODRIVER=dummy exec /usr/bin/python3 -c '
import os, signal, sys
r, w = os.pipe()
os.close(r)
os.dup2(w, 1)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$WORK/bin/corvane") 2>"$WORK/stderr.log" &
CORVANE_PID=$!

win=$(corvane_window)
close_window "$win"
timeout "$E2E_TIMEOUT" tail --pid="$CORVANE_PID" -f /dev/null || fail "corvane did not end"
rc=0
wait "$CORVANE_PID" || rc=$?
CORVANE_PID=""
[ $rc -eq 0 ] || fail "corvane exited with status $rc"
expect_settings "$WORK" "$WORK" 0 255 0 2
echo PASS
