#!/usr/bin/env bash
# Faders / Envelope on the real window at 1024 x 720, with SDL's disk audio driver recording the
# sound: a new voice, harmonic 1 drawn at one level across the 128 segments with auto compute off,
# "Compute" computing every segment, and the note key "N" (A, rate 1.0 in the start octave) playing
# a tone across the whole voice: not silent, and at the pitch of one cycle per 128-sample segment.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
PROBE="$(dirname "$0")/view_probe.py"

W=1024
H=720
centre() {
  local x y w h
  read -r x y w h < <(python3 "$PROBE" rect $W $H "$@")
  echo "$((x + w / 2)) $((y + h / 2))"
}
click_grid() { click_and_wait $(centre "$@"); }
count_colour() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 40; }

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n' >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

press_key F2
click_grid 5 3 1 11 4 1  # "128 segments 32kb": 16384 samples
press_key F3
press_key 2

# The used-harmonic marks (50/1/48, 32/29/1): none on a new voice.
read -r MX MY MW MH < <(python3 "$PROBE" rect $W $H 50 1 48 32 29 1)
MARK1="$MX $((MY + 2)) 24 $((MH - 2))"  # below the bottom edge of the harmonic buttons
[ "$(count_colour $MARK1 0 255 0)" -eq 0 ] || fail "a new voice shows harmonic 1 in use"

# Harmonic "2", then "1": the button marks move.
click_grid 50 2 1 32 28 1
click_grid 50 1 1 32 28 1
click_grid 50 7 2 32 15 1  # auto compute "Off"

# Draw harmonic 1 at row 100 (level 200) across all 128 columns of the editor (40/1/38, 32/17/11):
# columns are (width - 60) / 128 pixels wide from 40 pixels in, rows (height - 40) / 128 from 20 up.
read -r EX EY EW EH < <(python3 "$PROBE" rect $W $H 40 1 38 32 17 11)
Y=$(python3 -c "print($EY + $EH - 20 - int(100.5 * ($EH - 40) / 128))")
X0=$((EX + 41))
X1=$(python3 -c "print(int($EX + 40 + 127.5 * ($EW - 60) / 128))")
xdotool mousemove --window "$WIN" "$X0" "$Y" mousedown 1
for ((x = X0; x <= X1; x += 3)); do xdotool mousemove --window "$WIN" "$x" "$Y"; done
xdotool mousemove --window "$WIN" "$X1" "$Y" mouseup 1
wait_for_change
[ "$(count_colour $MARK1 0 255 0)" -gt 0 ] || fail "harmonic 1 is not marked in use after drawing it"
# The curve runs along the row drawn, from the first to the last column.
PY=$((EY + 20))
PH=$((EH - 40))
CY=$(python3 -c "print(int($PY + $PH - 200 / 255 * $PH))")
[ "$(count_colour $((EX + 40)) $((CY - 1)) 40 3 0 255 0)" -gt 0 ] || fail "no envelope drawn at its first points"
[ "$(count_colour $((EX + EW - 60)) $((CY - 1)) 40 3 0 255 0)" -gt 0 ] || fail "no envelope drawn at its last points"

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
