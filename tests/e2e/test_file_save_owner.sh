#!/usr/bin/env bash
# File / Save by root over other users' files on the real window: nobody's private file stays nobody's
# and private, a file of another group keeps its group and mode, and a set-user-id file stays nobody's
# with its bit; sox and libsndfile read the new voice in each. The settings file, a link to nobody's
# private file, is written through the link at exit and that file stays nobody's and private.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

[ "$(id -u)" -eq 0 ] || fail "saving over other users' files needs root"
NOBODY="$(id -u nobody):$(id -g nobody)"
USERS=$(getent group users | cut -d: -f3)
USERS=${USERS:-100}
SAVE="$WORK/save"
mkdir -p "$WORK/open" "$SAVE"
chmod 755 "$WORK"
for name in group private setuid; do
  sox -r 44100 -n -b 16 -c 1 "$SAVE/$name.wav" synth 22050s sine 440 vol 0.5
done
chown "$NOBODY" "$SAVE/private.wav" "$SAVE/setuid.wav"
chmod 600 "$SAVE/private.wav"
chmod 4755 "$SAVE/setuid.wav"
chown "0:$USERS" "$SAVE/group.wav"
chmod 640 "$SAVE/group.wav"
# Written here through the link, before the program starts; in place, so the file stays nobody's.
: >"$WORK/home/users.ini"
chown "$NOBODY" "$WORK/home/users.ini"
chmod 600 "$WORK/home/users.ini"
ln -s ../home/users.ini "$SETTINGS"

start_xvfb
start_in_folders "$WORK/open" "$SAVE"
press_key F2
click_grid 5 1 1 11 2 1  # "48 segments 12kb": 6144 samples
press_key F2
press_key 3

expect_kept() {  # file owner:group mode
  [ "$(stat -c '%u:%g %a' "$1")" = "$2 $3" ] || fail "$1 is $(stat -c '%u:%g %a' "$1"), not $2 $3"
}
# The list: group.wav, private.wav, setuid.wav; a click on a file takes its name.
for row in 0 1 2; do
  click_list_row $row
  click_grid $SAVE_FILE
done
expect_saved "$SAVE/group.wav" 6144
expect_kept "$SAVE/group.wav" "0:$USERS" 640
expect_saved "$SAVE/private.wav" 6144
expect_kept "$SAVE/private.wav" "$NOBODY" 600
expect_saved "$SAVE/setuid.wav" 6144
expect_kept "$SAVE/setuid.wav" "$NOBODY" 4755
[ "$(ls -A "$SAVE" | wc -l)" -eq 3 ] || fail "the save folder holds more than the three files: $(ls -A "$SAVE")"

close_window "$WIN"
wait_corvane_exit
[ -L "$SETTINGS" ] || fail "the settings link was replaced by a file"
expect_settings "$WORK/open" "$SAVE" 0 255 0 2
expect_kept "$WORK/home/users.ini" "$NOBODY" 600
echo PASS
