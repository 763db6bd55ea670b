#!/usr/bin/env bash
# The program started from a folder where someone has left named pipes called "corvane.png",
# "fader.png" and "._", and a folder called ".AppleDouble"; beside the MP3 to be opened lie a
# ".AppleDouble" folder and pipes named "._song.mp3" and ".AppleDouble/song.mp3". Home draws its title
# picture, the mixer (Song / Volume) draws every fader with its knob, both from the Resources folder,
# and File / Open loads an MP3 that starts with a frame sync and no tag: the title bar shows it with
# the length libsndfile reads. Closing the window ends the program normally.
# The pictures are looked up in the working folder first, and the title picture was opened there
# with an open that waits on a pipe for a writer for good: the window froze at the first draw of
# Home. An MP3 whose first bytes the sound-file library does not recognise made it look for a Mac
# resource fork under names of its own, "._" and ".AppleDouble/" in the working folder among them,
# with the same kind of open: the window froze when such a file was opened, and with no "._" there
# the ".AppleDouble" folder was taken for the fork and the MP3 was refused.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

OPEN="$WORK/open"
mkdir -p "$OPEN" "$WORK/save" "$WORK/make"

# libsndfile writes an MP3 with no ID3 tag: the file starts right at a frame sync (11 bits set).
sox -n -r 44100 -c 1 -b 16 "$WORK/make/tone.wav" synth 1 sine 440
sndfile-convert "$WORK/make/tone.wav" "$OPEN/song.mp3"
HEAD=$(xxd -p -l 2 "$OPEN/song.mp3")
[ "${HEAD:0:2}" = ff ] && (((0x$HEAD & 0xFFE0) == 0xFFE0)) ||
  fail "song.mp3 does not start with a frame sync (it starts with $HEAD)"
read -r RATE CHANNELS FRAMES < <(sndfile_info "$OPEN/song.mp3")
[ "$RATE $CHANNELS" = "44100 1" ] && ((FRAMES > 0)) ||
  fail "libsndfile reads song.mp3 as $RATE Hz, $CHANNELS ch, $FRAMES frames"
rm -r "$WORK/make"

# What was left in the working folder, and beside the file to be opened; nothing ever writes to
# these pipes, so an open of any of them that waits for a writer never returns.
mkfifo "$WORK/corvane.png" "$WORK/fader.png" "$WORK/._"
mkdir "$WORK/.AppleDouble" "$OPEN/.AppleDouble"
mkfifo "$OPEN/._song.mp3" "$OPEN/.AppleDouble/song.mp3"

start_xvfb
echo "Home, with pipes named corvane.png, fader.png and ._ in the working folder"
start_in_folders "$OPEN" "$WORK/save"

expect_title_picture

# Song / Volume: the knob is a grey picture, w wide and 2w high, over a slot and frame that are
# black and dark grey; each of the eight strip faders and the master fader shows one.
press_key F8
press_key 4
for fader in "40 4 1 32 18 10" "40 8 1 32 18 10" "40 12 1 32 18 10" "40 16 1 32 18 10" \
  "40 20 1 32 18 10" "40 24 1 32 18 10" "40 28 1 32 18 10" "40 32 1 32 18 10" "40 37 1 32 15 14"; do
  read -r fx fy fw fh < <(grid_rect $fader)
  GREY=$(python3 "$VIEW_PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$fx" "$fy" "$fw" "$fh" 150 150 150 40)
  ((GREY >= fw * fw * 2 / 3)) || fail "the fader at ($fx, $fy) shows no knob ($GREY light grey pixels)"
done
echo "mixer: every fader shows its knob"

# File / Open: the MP3 (the hidden pipes and folder are not listed) into voice slot 1.
echo "opening song.mp3 ($FRAMES frames as libsndfile reads it)"
# The title bar gives the length in bytes of 16-bit samples: two for each frame of the mono file.
open_first_row_until_title song.mp3 "$OPEN" song $((2 * FRAMES))

# Nothing replaced what was planted.
for pipe in "$WORK/corvane.png" "$WORK/fader.png" "$WORK/._" "$OPEN/._song.mp3" "$OPEN/.AppleDouble/song.mp3"; do
  [ -p "$pipe" ] || fail "$pipe is no longer a pipe"
done

close_window "$WIN"
wait_corvane_exit
echo PASS
