#!/usr/bin/env bash
# Song / Volume, the mixer (F8, then 4), with SDL's disk audio driver recording a pattern that plays
# on: track 1 (channel 1) every 4 steps from step 0, track 2 (channel 2) every 4 steps from step 2,
# so the notes alternate. The meters move; a channel's fader, mute, solo and pan and the master fader
# act on the notes as they play.
source "$(dirname "$0")/music_lib.sh" "$1"

open_window
make_tone_voices 1 2
press_key F8
fill_every 4        # track 1, steps 0, 4, 8, 12
fill_track 1 2 4    # track 2, steps 2, 6, 10, 14

press_key 4
read -r mx my mw mh < <(rect 40 5 1 32 18 10)   # channel 1's meter
keep_snap quiet_mixer
press_key 1
send_click $(centre 40 1 1 32 28 1)   # "<<" (the cursor may be there already)
mark_start
click_grid $PLAY
press_key 4
expect_notes 130 0/1/1 2/1/1 2/1/1 2/1/1 2/1/1 2/1/1
not_quiet() { ! region_as quiet_mixer "$mx" "$my" "$mw" "$mh"; }
wait_until not_quiet

# Channel 1's fader lowered.
read -r fx fy fw fh < <(rect 40 4 1 32 18 10)
read -r py vol < <(vfader_press "$fx" "$fy" "$fw" "$fh" 0 99 35)
click_and_wait $((fx + fw / 2)) "$py"
r=$(python3 -c "print(round($vol / 70, 3))")
mark_start
expect_notes 130 0/$r/$r 2/1/1 2/$r/$r 2/1/1 2/$r/$r 2/1/1

# Channel 2 muted: only channel 1 sounds.
click_grid 80 17 4 64 33 2
mark_start
expect_notes 130 0/$r/$r 4/$r/$r 4/$r/$r 4/$r/$r
click_grid 80 17 4 64 33 2   # unmuted
# Channel 2 soloed: only it sounds; pressed again, both sound.
click_grid 80 17 4 64 31 2
mark_start
expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1
click_grid 80 17 4 64 31 2

# Channel 1 panned fully left: its notes leave the right channel.
read -r ax ay aw ah < <(rect 40 3 4 32 14 1)
click_and_wait $((ax + 1)) $((ay + ah / 2))
mark_start
expect_notes 130 0/$r/0 2/1/1 2/$r/0 2/1/1 2/$r/0

# The master fader halves everything.
read -r gx gy gw gh < <(rect 40 37 1 32 15 14)
read -r gy2 master < <(vfader_press "$gx" "$gy" "$gw" "$gh" 0 99 35)
click_and_wait $((gx + gw / 2)) "$gy2"
m=$(python3 -c "print(round($master / 70, 3))")
rm=$(python3 -c "print(round($vol * $master / 4900, 3))")
mark_start
expect_notes 130 0/$rm/0 2/$m/$m 2/$rm/0 2/$m/$m

press_key 1
click_grid $SECOND_TRANSPORT
expect_silence $(($(recorded) + 4096)) 1 "notes went on after Stop"
close_window "$WIN"
wait_corvane_exit
echo PASS
