#!/usr/bin/env bash
# Faders / Envelope on the real window at 1024 x 720, with SDL's disk audio driver recording the
# sound: a new voice, harmonic 1 drawn at one level across the 128 segments with auto compute off,
# "Compute" computing every segment, and the note key "N" (A, rate 1.0 in the start octave) playing
# a tone across the whole voice: not silent, and at the pitch of one cycle per 128-sample segment.
source "$(dirname "$0")/view_lib.sh" "$1"
AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
open_window

press_key F2
click_grid 5 3 1 11 4 1  # "128 segments 32kb": 16384 samples
press_key F3
press_key 2

# The used-harmonic marks (50/1/48, 32/29/1): none on a new voice.
read -r MX MY MW MH < <(rect 50 1 48 32 29 1)
MARK1="$MX $((MY + 2)) 24 $((MH - 2))"  # below the bottom edge of the harmonic buttons
[ "$(count_colour $MARK1 0 255 0)" -eq 0 ] || fail "a new voice shows harmonic 1 in use"

# Harmonic "2", then "1": the button marks move.
click_grid 50 2 1 32 28 1
click_grid 50 1 1 32 28 1
click_grid 50 7 2 32 15 1  # auto compute "Off"

# Draw harmonic 1 at row 100 (level 200) across all 128 columns of the editor (40/1/38, 32/17/11).
read -r EX EY EW EH < <(rect 40 1 38 32 17 11)
draw_curve "$EX" "$EY" "$EW" "$EH" 100 0 127
[ "$(count_colour $MARK1 0 255 0)" -gt 0 ] || fail "harmonic 1 is not marked in use after drawing it"

# "Compute" computes every segment; "N" plays note A at rate 1.0 across the whole voice.
send_click $(centre 50 12 6 32 15 1)
send_key n
deadline=$((SECONDS + E2E_TIMEOUT))
until SOUND=$(python3 "$PROBE" onset "$AUDIO" 0.6 2>/dev/null); do
  ((SECONDS < deadline)) || fail "no tone was recorded in $AUDIO"
done
read -r ONSET SPAN <<<"$SOUND"
STATS=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$AUDIO" -n trim "$ONSET" 0.3 remix 1 stat 2>&1)
echo "$STATS"
AMP=$(awk '/^Maximum amplitude/ {print $3}' <<<"$STATS")
FREQ=$(awk '/^Rough   frequency/ {print $3}' <<<"$STATS")
python3 - "$AMP" "$FREQ" "$SPAN" <<'PY' || fail "the tone is not as the voice and the note rate give"
import sys
amp, freq, span = (float(a) for a in sys.argv[1:4])
want = 44100 / 128 * 1.0  # one cycle per segment, note A at rate 1.0
length = 16384 / 44100    # every segment of the voice sounds
print("amplitude %.3f, pitch %.1f Hz (expected %.1f), %.3f s (expected %.3f)" % (amp, freq, want, span, length))
sys.exit(0 if amp > 0.3 and abs(freq - want) < want * 0.03 and abs(span - length) < 0.01 else 1)
PY

close_window "$WIN"
wait_corvane_exit
echo PASS
