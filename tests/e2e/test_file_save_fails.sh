#!/usr/bin/env bash
# File / Save on the real window when a save cannot write its file: the longest name a folder takes
# saves; a name one byte too long, a folder that cannot be written and a full disk each write nothing
# and say why in the file label and on standard error, and the next good save clears the label. A file
# in a folder closed to new files is kept byte for byte, also where the save would fail part-way (a
# limit on the size of the files written). The program runs as an ordinary user (root drops to nobody),
# since folder permissions do not hold for root. Where the test may make mounts of its own (root, in a
# private mount namespace that ends with it), the closed folder is a read-only tmpfs and the full disk a
# tmpfs of 16 KiB; elsewhere the folder is closed by its permissions. A limit on the size of the files
# written fails a save as a full disk does.
if [ -z "${E2E_MOUNTS:-}" ] && [ -z "${E2E_NO_MOUNT:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  E2E_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

SAVE="$WORK/save"
KEPT="$SAVE/voices"  # closed to new files by its permissions; after every other entry of the list
mkdir -p "$WORK/open" "$SAVE/closed" "$SAVE/full" "$KEPT"
sox -r 44100 -n -b 16 -c 1 "$KEPT/k.wav" synth 22050s sine 440 vol 0.5  # 44,144 bytes, more than the limit below
cp "$KEPT/k.wav" "$WORK/k.wav.old"
run_as_ordinary_user
chmod 555 "$KEPT"
# The closed folder is opened again so that the test's folder can go.
trap 'rc=$?; set +e; chmod 755 "$KEPT"; [ -z "${E2E_MOUNTS:-}" ] || umount "$SAVE/full" "$SAVE/closed" 2>/dev/null
  (exit $rc); cleanup' EXIT
if [ -n "${E2E_MOUNTS:-}" ]; then
  mount -t tmpfs -o "size=16k,mode=0755,uid=$PROGRAM_UID,gid=$PROGRAM_GID" corvane_full "$SAVE/full"
  mount -t tmpfs -o ro,mode=0755 corvane_closed "$SAVE/closed"
  CLOSED_WHY="Read-only file system"
else
  chmod 555 "$SAVE/closed"
  CLOSED_WHY="Permission denied"
fi

MAX=$(getconf NAME_MAX "$SAVE")
LONGEST=$(printf 'l%.0s' $(seq $((MAX - 4))))  # with ".wav", the longest name the folder takes
TOO_LONG=$(printf 't%.0s' $(seq $((MAX - 2))))
: >"$SAVE/good.txt"
: >"$SAVE/$LONGEST.txt"
: >"$SAVE/$TOO_LONG.a"  # "Save File" makes it $TOO_LONG.wav, a byte past the limit

LABEL_RECT="38 7 16 32 5 1"
expect_label() {
  local x y w h
  read -r x y w h < <(grid_rect $LABEL_RECT)
  expect_text "$x" $((y + h / 2 - 6)) "$1"
}
expect_no_label() {
  local x y w h
  read -r x y w h < <(grid_rect $LABEL_RECT)
  [ "$(python3 "$VIEW_PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$x" $((y + h / 2 - 6)) "$w" 13 0 255 0 40)" -eq 0 ] ||
    fail "the file label is not empty"
}
expect_said() {
  grep -qxF "Corvane did not save $1: $2" "$WORK/stderr.log" || {
    cat "$WORK/stderr.log" >&2
    fail "standard error does not say that $1 was not saved: $2"
  }
}

# A voice of 16384 samples (32 KiB) on the save page, its list showing folder $1 (default $SAVE).
start_on_save_page() {
  start_in_folders "$WORK/open" "${1:-$SAVE}"
  press_key F2
  click_grid 5 3 1 11 4 1  # "128 segments 32kb"
  press_key F2
  press_key 3
}
start_xvfb
start_on_save_page

# The list: closed, full, good.txt, lll....txt, ttt....a (a click on a file takes its name). The
# longest name saves; one byte more says why.
click_list_row 3
click_grid $SAVE_FILE
[ "$(stat -c %s "$SAVE/$LONGEST.wav")" -eq $((16384 * 2 + 44)) ] || fail "the longest name was not saved"
expect_no_label
click_list_row 5  # lll....wav came before it
click_grid $SAVE_FILE
expect_label "Not saved: File name too long"
expect_said "$SAVE/$TOO_LONG.wav" "File name too long"

# A good save clears the label.
click_list_row 2
click_grid $SAVE_FILE
[ -f "$SAVE/good.wav" ] || fail "good.wav was not saved"
expect_no_label

# The closed folder, and the full disk when it can be made here: saving "good" into subfolder $2 (list
# row $1) writes nothing there and says $3.
expect_refused() {
  click_list_row "$1"
  click_grid 38 2 4 32 5 1  # "Open Folder"
  click_grid $SAVE_FILE
  expect_label "Not saved: $3"
  expect_said "$SAVE/$2/good.wav" "$3"
  [ -z "$(ls -A "$SAVE/$2")" ] || fail "$SAVE/$2 holds $(ls -A "$SAVE/$2")"
  click_grid $PARENT
}
expect_refused 0 closed "$CLOSED_WHY"
if [ -n "${E2E_MOUNTS:-}" ]; then expect_refused 1 full "No space left on device"; fi
close_window "$WIN"
wait_corvane_exit

# A limit of 16 KiB on the size of the files the program writes: the save fails as on a full disk (the
# program lives on, though the system signals a write past the limit) and the settings are written.
# Over k.wav, in a folder closed to new files, the save is refused before anything is written: written in
# place, it would fail at the limit and leave k.wav cut short.
E2E_FSIZE=16 start_on_save_page "$KEPT"
click_list_row 0  # k.wav
click_grid $SAVE_FILE
expect_label "Not saved: Permission denied"
expect_said "$KEPT/k.wav" "Permission denied"
cmp "$WORK/k.wav.old" "$KEPT/k.wav" || fail "k.wav is not as it was: $(stat -c %s "$KEPT/k.wav") bytes"
[ "$(ls -A "$KEPT")" = k.wav ] || fail "$KEPT holds $(ls -A "$KEPT")"
click_grid $PARENT
type_name big 1
click_grid $SAVE_FILE
expect_label "Not saved: File too large"
expect_said "$SAVE/big.wav" "File too large"
[ ! -e "$SAVE/big.wav" ] || fail "big.wav was written"
[ -z "$(ls -A "$SAVE" | grep '^\.')" ] || fail "a temporary file was left: $(ls -A "$SAVE")"
close_window "$WIN"
wait_corvane_exit
grep -q "CurrentSave=\"$SAVE\"" "$SETTINGS" || fail "the settings were not written"
echo PASS
