#!/usr/bin/env bash
# A FLAC of a silent minute (sox) with 16 bytes of 0xFF written over one of its first frames, opened
# on the open page of the real window: the voice holds the whole minute, as the title bar's length
# shows. The sound-file library, asked for all the frames in one call, stopped for good at the damage
# and the voice opened cut short with nothing said; asked in calls of a bounded size it steps over it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

mkdir -p "$WORK/open" "$WORK/save"
sox -D -n -r 44100 -c 2 -b 16 "$WORK/open/damaged.flac" trim 0 60
printf '\377%.0s' $(seq 16) | dd of="$WORK/open/damaged.flac" bs=1 seek=4096 conv=notrunc status=none
FRAMES=$((60 * 44100))

start_xvfb
start_in_folders "$WORK/open" "$WORK/save"
press_key F2
press_key 2
click_list_row 0 send
click_grid $OPEN_FILE
expect_title damaged $((FRAMES * 2))  # the title counts two bytes a frame

close_window "$WIN"
wait_corvane_exit
echo PASS
