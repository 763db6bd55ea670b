#!/usr/bin/env bash
# File / Open on the real window, with SDL's disk audio driver recording the sound: into a subfolder
# and back with the list and "<"; a note key previews the selected WAV before it is loaded (not
# silent, at the note's pitch); a WAV, an AIFF and an AIFC written by sox and a raw file are loaded,
# and the title bar shows each voice's name and length; a 48 kHz 24-bit AIFF named ".aif" sounds at
# the note's pitch as a preview and again once opened.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

SUB="$WORK/open/sub"
mkdir -p "$SUB" "$WORK/save"
sox -n -r 44100 -c 1 -b 16 -t raw "$SUB/data.raw" synth 0.01 sine 440
sox -n -r 44100 -c 1 -b 16 -t aiff "$SUB/low.aif" synth 0.2 sine 220
sox -n -r 44100 -c 1 -b 16 "$SUB/sine.wav" synth 1 sine 440
sox -n -r 44100 -c 2 -b 16 -t aifc "$SUB/wide.aif" synth 0.1 sine 440
sox -n -r 48000 -c 1 -b 24 -t aiff "$SUB/x48.aif" synth 1 sine 1000 gain -6

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
start_xvfb
start_in_folders "$WORK/open" "$WORK/save"

press_key F2
press_key 2
expect_list_row 0 sub "<dir>"
# Into the subfolder with the list and "Open File", back with "<", in again.
click_list_row 0 send
click_grid $OPEN_FILE
expect_list_row 0 data.raw "$(stat -c %s "$SUB/data.raw")"
expect_list_row 3 wide.aif "$(stat -c %s "$SUB/wide.aif")"
click_grid $PARENT
expect_list_row 0 sub "<dir>"
click_list_row 0 send
click_grid $OPEN_FILE
expect_list_row 2 sine.wav "$(stat -c %s "$SUB/sine.wav")"

# A note key previews the selected file: A at rate 1.0 plays the 440 Hz sine as it is.
click_list_row 2
send_key n
deadline=$((SECONDS + E2E_TIMEOUT))
until SOUND=$(python3 "$VIEW_PROBE" onset "$AUDIO" 0.6 2>/dev/null); do
  ((SECONDS < deadline)) || fail "no preview was recorded in $AUDIO"
done
read -r ONSET SPAN <<<"$SOUND"
STATS=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$AUDIO" -n trim "$ONSET" 0.3 remix 1 stat 2>&1)
AMP=$(awk '/^Maximum amplitude/ {print $3}' <<<"$STATS")
FREQ=$(awk '/^Rough   frequency/ {print $3}' <<<"$STATS")
python3 - "$AMP" "$FREQ" <<'PY' || fail "the preview is not the selected file at the note's pitch"
import sys
amp, freq = (float(a) for a in sys.argv[1:3])
print("preview: amplitude %.3f, pitch %.1f Hz (expected 440)" % (amp, freq))
sys.exit(0 if amp > 0.1 and abs(freq - 440) < 440 * 0.03 else 1)
PY

# Each file loaded: the Display page, the title bar names the voice and its length in bytes.
click_grid $OPEN_FILE
expect_title sine 88200
press_key F2
click_list_row 1
click_grid $OPEN_FILE
expect_title low 17640
press_key F2
click_list_row 3
click_grid $OPEN_FILE
expect_title wide 8820
press_key F2
click_list_row 0
click_grid 22 12 2 32 28 1  # "Open as Raw: 16bit"
expect_title data 882

# A 48 kHz 24-bit ".aif" (libsndfile reads it for the own reader) at A, rate 1.0: its 1000 Hz as
# recorded, previewed and then as the voice opened from it, the same before and after "Open File".
press_key F2
click_list_row 4
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
read -r PREVIEW_HZ PREVIEW_PEAK < <(heard_pitch "$FROM")
click_grid $OPEN_FILE
expect_title x48 96000
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
read -r VOICE_HZ VOICE_PEAK < <(heard_pitch "$FROM")
python3 - "$PREVIEW_HZ" "$PREVIEW_PEAK" "$VOICE_HZ" "$VOICE_PEAK" <<'PY' || fail "the 48 kHz .aif does not sound at the note's pitch"
import sys
ph, pp, vh, vp = (float(a) for a in sys.argv[1:5])
print("48 kHz .aif: preview %.2f Hz (peak %d), voice %.2f Hz (peak %d), expected 1000" % (ph, pp, vh, vp))
sys.exit(0 if pp > 3000 and vp > 3000 and abs(ph - 1000) < 5 and abs(vh - 1000) < 5 and abs(ph - vh) < 1 else 1)
PY

close_window "$WIN"
wait_corvane_exit
echo PASS
