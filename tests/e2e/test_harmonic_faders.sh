#!/usr/bin/env bash
# Faders / Harmonic on the real window at 1024 x 720: a new voice, harmonic faders dragged with auto
# compute on and off, the sources (with a second voice as source) and overflow modes shown and used,
# the envelope page showing the same choices, and the title bar's segment slider moving through
# segments whose faders each keep their own levels.
source "$(dirname "$0")/view_lib.sh" "$1"

# Segment view (20/8/11, 32/4/12) and source view (20/1/6, 32/4/6); the curve of each lies in the
# half above or below the centre row, which the zero line and a silent segment share.
read -r SX SY SW SH < <(rect 20 8 11 32 4 12)
SEG_VIEW="$SX $SY $SW $SH"
SEG_UPPER="$((SX + 2)) $((SY + 2)) $((SW - 5)) $((SH / 2 - 4))"
read -r QX QY QW QH < <(rect 20 1 6 32 4 6)
SRC_VIEW="$QX $QY $QW $QH"
SRC_UPPER="$((QX + 2)) $((QY + 2)) $((QW - 5)) $((QH / 2 - 4))"
PAGE_AREA="0 68 $W $((H - 60 - 68))"
# A press on harmonic fader h at ly pixels below its top.
fader() {
  local x y w h
  read -r x y w h < <(rect 50 "$1" 1 32 17 12)
  click_and_wait $((x + w / 2)) $((y + $2))
}

open_window

# File / Create: "128 segments 32kb" makes a silent voice in slot 1 and shows the Display page.
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
[ "$(count_colour $SEG_UPPER 255 0 0)" -eq 0 ] || fail "a new voice's segment is not silent"

# Auto compute on: a fader drag shows the new segment at once.
fader 1 30
[ "$(count_colour $SEG_UPPER 255 0 0)" -gt 20 ] || fail "fader 1 did not show a computed segment"
keep_snap one_harmonic

# Auto compute off ("Off" of "Auto Compute:"): the fader moves, the segment stays until "Compute".
click_grid 50 7 2 32 15 1
keep_snap auto_off
fader 3 2
region_as auto_off $SEG_VIEW || fail "with auto compute off a fader changed the segment"
click_grid 50 12 6 32 15 1
region_as auto_off $SEG_VIEW && fail "\"Compute\" did not change the segment"
keep_snap fit

# Overflow modes: with faders 1 to 3 high the sum overflows; "Off" wraps, "On" clamps, "Fit" scales.
fader 2 2
click_grid 50 12 6 32 15 1
keep_snap fit
click_grid 50 7 2 32 14 1  # "Off"
click_grid 50 12 6 32 15 1
region_as fit $SEG_VIEW && fail "overflow \"Off\" computed the same segment as \"Fit\""
keep_snap wrap
click_grid 50 9 2 32 14 1  # "On"
click_grid 50 12 6 32 15 1
region_as wrap $SEG_VIEW && fail "overflow \"On\" computed the same segment as \"Off\""
region_as fit $SEG_VIEW && fail "overflow \"On\" computed the same segment as \"Fit\""
click_grid 50 5 2 32 14 1  # "Fit" again
click_grid 50 12 6 32 15 1
region_as fit $SEG_VIEW || fail "overflow \"Fit\" did not compute the segment as before"

# Sources: each built-in wave shows in the source view.
keep_snap source
for b in 6 7 8; do  # "Sq", "Tr", "Sw"
  click_grid 50 $b 1 32 11 1
  region_as source $SRC_VIEW && fail "source button $b did not change the source view"
  keep_snap source
done

# A second voice as source: slot 2 gets a voice whose segment 0 is computed, then slot 1 uses it.
read -r VX VY < <(echo "$((W - 85)) 31")  # voice selector: 4 buttons of 21 pixels from x = UIVoiceX
click_and_wait $((VX + 21 + 10)) $((VY + 7))
press_key F2
click_grid 5 1 1 11 4 1  # "64 segments 16kb"
press_key F3
fader 1 60
click_grid 50 12 6 32 15 1  # "Compute"
click_and_wait $((VX + 10)) $((VY + 7))
click_grid 50 9 1 32 11 1   # "Vs"
keep_snap vs_without_voice
click_grid 50 4 1 32 12 1   # source voice "2"
[ "$(count_colour $SRC_UPPER 255 0 0)" -gt 10 ] || fail "\"Vs\" with voice 2 does not show voice 2's segment"
keep_snap vs
click_grid 50 10 1 32 11 1  # "Vc": the whole of voice 2
region_as vs $SRC_VIEW && fail "\"Vc\" shows the same as \"Vs\""
[ "$(count_colour $SRC_UPPER 255 0 0)" -gt 2 ] || fail "\"Vc\" with voice 2 does not show voice 2"
keep_snap harmonic_page

# The envelope page shows the same source, source voice, auto compute and overflow choices.
press_key 2
read -r x1 y1 w1 h1 < <(rect 50 1 11 32 4 12)
region_as harmonic_page 0 "$y1" $((x1 + w1)) $((h1 + 22)) || fail "the envelope page shows other choices"
press_key 1
region_as harmonic_page $PAGE_AREA || fail "the harmonic page is not as it was"

# The segment slider of the title bar (x = 350 onwards, 534 pixels for 128 segments at this size):
# segment 1 has its own levels; back on segment 0 the faders show segment 0's levels again.
slider_x() { python3 -c "import math; print(350 + math.ceil($1 * 534 / 128 + 0.5))"; }
click_and_wait "$(slider_x 1)" 53
region_as harmonic_page $PAGE_AREA && fail "segment 1 shows segment 0's faders"
fader 1 100  # the same fader keeps the focus, so only levels differ
keep_snap segment1
click_and_wait "$(slider_x 100)" 53
region_as segment1 $PAGE_AREA && fail "segment 100 shows segment 1's faders"
click_and_wait "$(slider_x 0)" 53
region_as harmonic_page $PAGE_AREA || fail "segment 0's faders did not come back"
click_and_wait "$(slider_x 1)" 53
region_as segment1 $PAGE_AREA || fail "segment 1's faders did not come back"

close_window "$WIN"
wait_corvane_exit
echo PASS
