#!/usr/bin/env bash
# What other users can leave where a user works: the program runs with /dev/shm out of inodes (any user
# can use them up), and is started from a folder holding a "corvane.png" that starts like a picture
# and fails late, 8 MB into it. The MP3 to be opened, with bytes before its first frame, lies in a
# sticky folder open to everyone (as /tmp is), where another user has put a real Sound Designer II
# resource fork as "._song.mp3" and an unpacked archive has left a sparse 2 GB ".AppleDouble/song.mp3".
# Home shows its title picture from the Resources folder, and coming back to Home does not read the
# broken picture again; File / Open loads the MP3 as libsndfile reads its clean copy (the title bar
# shows its length), without the memory of the huge fork; closing the window ends the program.
# Before, a load that could not make its link in /dev/shm read the file without its name, where the
# MP3 was refused; with the link, the other user's fork made it load as 1,419 frames of noise, the
# huge one took 2 GB for every open, and every draw of Home read the whole broken picture.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

SHARED="$WORK/shared"
mkdir -p "$SHARED/.AppleDouble" "$WORK/save" "$WORK/make"
chmod 1777 "$SHARED"

# The MP3 as libsndfile writes it, behind 417 zero bytes: only its name tells what it is.
sox -n -r 44100 -c 1 -b 16 "$WORK/make/tone.wav" synth 1 sine 440
sndfile-convert "$WORK/make/tone.wav" "$WORK/make/bare.mp3"
{ head -c 417 /dev/zero; cat "$WORK/make/bare.mp3"; } >"$WORK/make/song.mp3"
read -r RATE CHANNELS FRAMES < <(sndfile_info "$WORK/make/song.mp3")
[ "$RATE $CHANNELS" = "44100 1" ] && ((FRAMES > 0)) ||
  fail "libsndfile reads the clean song.mp3 as $RATE Hz, $CHANNELS ch, $FRAMES frames"
cp "$WORK/make/song.mp3" "$SHARED/song.mp3"

# A real resource fork, as libsndfile writes one beside a Sound Designer II file, put there by nobody.
sox -n -r 22050 -c 1 -b 16 "$WORK/make/short.wav" synth 0.05 sine 300
sndfile-convert "$WORK/make/short.wav" "$WORK/make/short.sd2"
[ -s "$WORK/make/._short.sd2" ] || fail "libsndfile wrote no resource fork beside short.sd2"
cp "$WORK/make/._short.sd2" "$SHARED/._song.mp3"
chown nobody "$SHARED/._song.mp3"
truncate -s $(((1 << 31) - 1)) "$SHARED/.AppleDouble/song.mp3"
rm -r "$WORK/make"

# The broken picture: a PNG header, then two chunks of 4,000,000 bytes no reader knows, then nothing.
python3 - "$WORK/corvane.png" <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 3, 8, 6, 0, 0, 0))
png += chunk(b"zzZz", bytes(4000000)) + chunk(b"zzZz", bytes(4000000))
open(sys.argv[1], "wb").write(png)
EOF
PICTURE=$(stat -c %s "$WORK/corvane.png")

# The program's own /dev/shm, where one inode is left: a folder can be made there, a link in it not.
# It runs as the user running the test, the owner of song.mp3.
PROGRAM_UID=$(id -u)
PROGRAM_GID=$(id -g)
RUN_AS=(unshare --mount --propagation private sh -c 'mount -t tmpfs -o nr_inodes=2 none /dev/shm && exec "$@"' sh)

start_xvfb
echo "Home, with a broken corvane.png in the working folder and /dev/shm out of inodes"
start_in_folders "$SHARED" "$WORK/save"
[ "$(readlink "/proc/$CORVANE_PID/ns/mnt")" != "$(readlink /proc/self/ns/mnt)" ] ||
  fail "the program does not run with a /dev/shm of its own"

expect_title_picture

# Bytes the program has read from files so far.
bytes_read() { awk '/^rchar:/ {print $2}' "/proc/$CORVANE_PID/io"; }
BEFORE=$(bytes_read)
for _ in 1 2 3; do
  press_key F2
  press_key F1
done
expect_title_picture
READ=$(($(bytes_read) - BEFORE))
echo "three more draws of Home read $READ bytes (the broken picture has $PICTURE)"
((READ < PICTURE)) || fail "coming back to Home reads the broken picture again ($READ bytes read)"

# File / Open: the MP3 (the hidden fork files are not listed) into voice slot 1.
echo "opening song.mp3 ($FRAMES frames as libsndfile reads its clean copy)"
# The title bar gives the length in bytes of 16-bit samples: two for each frame of the mono file.
open_first_row_until_title song.mp3 "$SHARED" song $((2 * FRAMES))

PEAK=$(awk '/^VmHWM:/ {print $2}' "/proc/$CORVANE_PID/status")
echo "the program's peak memory: $PEAK kB"
((PEAK < 1024 * 1024)) || fail "opening song.mp3 took the huge fork's memory (peak $PEAK kB)"

close_window "$WIN"
wait_corvane_exit
echo PASS
