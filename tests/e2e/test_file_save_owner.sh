#!/usr/bin/env bash
# File / Save by root over other users' files on the real window: nobody's private file stays nobody's
# and private, a file of another group keeps its group and mode, and a set-user-id file stays nobody's
# with its bit; sox and libsndfile read the new voice in each. A file with an ACL and an extended
# attribute keeps both. In a sticky folder open to everyone, a link that nobody planted there is not
# followed, and a set-user-id file that nobody planted there is not replaced: the page says "Not saved:
# Permission denied" and nothing is written. The settings file, a
# link to nobody's private file, is written through the link at exit and that file stays nobody's and
# private.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

[ "$(id -u)" -eq 0 ] || fail "saving over other users' files needs root"
NOBODY="$(id -u nobody):$(id -g nobody)"
USERS=$(getent group users | cut -d: -f3)
USERS=${USERS:-100}
SAVE="$WORK/save"
mkdir -p "$WORK/open" "$SAVE/shared" "$WORK/rootonly"
chmod 755 "$WORK"
chmod 700 "$WORK/rootonly"
chmod 1777 "$SAVE/shared"
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups ln -s "$WORK/rootonly/created.conf" "$SAVE/shared/voice.wav"
sox -r 44100 -n -b 16 -c 1 "$SAVE/shared/planted.wav" synth 100s sine 440
chown "$NOBODY" "$SAVE/shared/planted.wav"
chmod 4777 "$SAVE/shared/planted.wav"
PLANTED=$(md5sum <"$SAVE/shared/planted.wav")
for name in acl group private setuid; do
  sox -r 44100 -n -b 16 -c 1 "$SAVE/$name.wav" synth 22050s sine 440 vol 0.5
done
chown "$NOBODY" "$SAVE/private.wav" "$SAVE/setuid.wav"
chmod 600 "$SAVE/private.wav"
chmod 4755 "$SAVE/setuid.wav"
chown "0:$USERS" "$SAVE/group.wav"
chmod 640 "$SAVE/group.wav"
chown "nobody:$USERS" "$SAVE/acl.wav"
if setfacl -m u:daemon:rw-,g::r--,m::rw-,o::--- "$SAVE/acl.wav" && setfattr -n user.comment -v "take 3" "$SAVE/acl.wav"; then
  ACL=$(getfacl -cn "$SAVE/acl.wav")
else
  ACL=  # this file system takes no ACLs
fi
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
# The list: acl.wav, group.wav, private.wav, setuid.wav, shared; a click on a file takes its name.
for row in 0 1 2 3; do
  click_list_row $row
  click_grid $SAVE_FILE
done
expect_saved "$SAVE/group.wav" 6144
expect_kept "$SAVE/group.wav" "0:$USERS" 640
expect_saved "$SAVE/private.wav" 6144
expect_kept "$SAVE/private.wav" "$NOBODY" 600
expect_saved "$SAVE/setuid.wav" 6144
expect_kept "$SAVE/setuid.wav" "$NOBODY" 4755
expect_saved "$SAVE/acl.wav" 6144
if [ -n "$ACL" ]; then
  [ "$(getfacl -cn "$SAVE/acl.wav")" = "$ACL" ] || fail "acl.wav's ACL is now $(getfacl -cn "$SAVE/acl.wav")"
  [ "$(getfattr --only-values -n user.comment "$SAVE/acl.wav")" = "take 3" ] || fail "acl.wav lost its comment"
  expect_kept "$SAVE/acl.wav" "$(id -u nobody):$USERS" 660
fi
[ "$(ls -A "$SAVE" | wc -l)" -eq 5 ] || fail "the save folder holds more than the four files and a folder: $(ls -A "$SAVE")"

# Into the shared folder, as "voice": nobody's link there is not followed.
click_list_row 4
click_grid 38 2 4 32 5 1  # "Open Folder"
type_name voice 6
click_grid $SAVE_FILE
read -r x y w h < <(grid_rect 38 7 16 32 5 1)
expect_text "$x" $((y + h / 2 - 6)) "Not saved: Permission denied"
grep -qxF "Corvane did not save $SAVE/shared/voice.wav: Permission denied" "$WORK/stderr.log" ||
  fail "standard error does not say that voice.wav was not saved"
[ ! -e "$WORK/rootonly/created.conf" ] || fail "the save followed nobody's link"
[ -z "$(ls -A "$WORK/rootonly")" ] || fail "something was written beside the link's target: $(ls -A "$WORK/rootonly")"
# Over nobody's planted set-user-id file, as "planted": refused, the file as it was.
type_name planted 5
# The page may show the same words as after the last save: the line on standard error tells this one.
send_click $(centre $SAVE_FILE)
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -qxF "Corvane did not save $SAVE/shared/planted.wav: Permission denied" "$WORK/stderr.log"; do
  ((SECONDS < deadline)) || fail "standard error does not say that planted.wav was not saved"
  sleep 0.1
done
snap_stable "$WIN"
expect_text "$x" $((y + h / 2 - 6)) "Not saved: Permission denied"
expect_kept "$SAVE/shared/planted.wav" "$NOBODY" 4777
[ "$(md5sum <"$SAVE/shared/planted.wav")" = "$PLANTED" ] || fail "nobody's planted file was written"
[ "$(ls -A "$SAVE/shared" | tr '\n' ' ')" = "planted.wav voice.wav " ] && [ -L "$SAVE/shared/voice.wav" ] ||
  fail "the shared folder holds $(ls -A "$SAVE/shared")"
click_grid $PARENT

close_window "$WIN"
wait_corvane_exit
[ -L "$SETTINGS" ] || fail "the settings link was replaced by a file"
expect_settings "$WORK/open" "$SAVE" 0 255 0 2
expect_kept "$WORK/home/users.ini" "$NOBODY" 600
echo PASS
