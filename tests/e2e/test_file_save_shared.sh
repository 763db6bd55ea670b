#!/usr/bin/env bash
# File / Save by an ordinary user (root drops to nobody) among other users' files, on the real window.
# A file of nobody's own whose attribute space is full (ext4 keeps a file's attributes in one block)
# keeps every attribute. Root's file that others may write and only root's group may read becomes
# nobody's, and nobody's group may do no more than others could. In a shared sticky folder another
# user (daemon) owns a folder "proj" and a link "projlink" to nobody's private folder, and exchanges
# the two names without pause while nobody saves "voice" into "proj" again and again: each save lands
# in the folder it looked at or says "Permission denied", and nothing reaches the private folder.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

[ "$(id -u)" -eq 0 ] || fail "files of other users need root to make"
SAVE="$WORK/save"
SHARED="$SAVE/shared"
MINE="$WORK/mine"
mkdir -p "$WORK/open" "$SAVE"
sox -r 44100 -n -b 16 -c 1 "$SAVE/full.wav" synth 22050s sine 440 vol 0.5
sox -r 44100 -n -b 16 -c 1 "$SAVE/open.wav" synth 22050s sine 440 vol 0.5
run_as_ordinary_user
chmod 755 "$WORK" "$SAVE"
chown 0:0 "$SAVE/open.wav"
chmod 662 "$SAVE/open.wav"

# Attributes until not even an empty one fits; where the file system sets no limit, a plain file.
attributes() {  # file: its user attributes, one "name=value" a line, sorted
  python3 - "$1" <<'PY'
import os, sys
for name in sorted(os.listxattr(sys.argv[1])):
    print(name + "=" + os.getxattr(sys.argv[1], name).decode())
PY
}
python3 - "$SAVE/full.wav" <<'PY'
import errno, os, sys
n = 0
for size in (100, 0):
    while n < 600:
        try:
            os.setxattr(sys.argv[1], "user.a%d" % n, bytes([97 + n % 26]) * size, os.XATTR_CREATE)
            n += 1
        except OSError as e:
            if e.errno not in (errno.ENOSPC, errno.E2BIG):
                raise
            break
PY
attributes "$SAVE/full.wav" >"$WORK/full.attributes"

mkdir -m 700 "$MINE"
printf 'nobody private' >"$MINE/voice.wav"
chown -R "$PROGRAM_UID:$PROGRAM_GID" "$MINE"
mkdir -m 1777 "$SHARED"
mkdir -m 777 "$SHARED/proj"
chown daemon "$SHARED/proj"
ln -s "$MINE" "$SHARED/projlink"
chown -h daemon "$SHARED/projlink"

EXCHANGER=""
trap 'rc=$?; set +e; [ -z "$EXCHANGER" ] || { kill "$EXCHANGER"; wait "$EXCHANGER"; } 2>/dev/null; (exit $rc); cleanup' EXIT

start_xvfb
start_in_folders "$WORK/open" "$SAVE"
press_key F2
click_grid 5 1 1 11 2 1  # "48 segments 12kb": 6144 samples
press_key F2
press_key 3

# The list: full.wav, open.wav, shared; a click on a file takes its name.
for row in 0 1; do
  click_list_row $row
  click_grid $SAVE_FILE
done
expect_saved "$SAVE/full.wav" 6144
attributes "$SAVE/full.wav" | cmp -s - "$WORK/full.attributes" ||
  fail "full.wav kept $(attributes "$SAVE/full.wav" | wc -l) of $(wc -l <"$WORK/full.attributes") attributes"
expect_saved "$SAVE/open.wav" 6144
[ "$(stat -c '%u:%g %a' "$SAVE/open.wav")" = "$PROGRAM_UID:$PROGRAM_GID 622" ] ||
  fail "open.wav is $(stat -c '%u:%g %a' "$SAVE/open.wav"), not $PROGRAM_UID:$PROGRAM_GID 622"
[ "$(ls -A "$SAVE")" = "$(printf 'full.wav\nopen.wav\nshared')" ] || fail "the save folder holds $(ls -A "$SAVE")"

# Into shared/proj, as "voice", while daemon exchanges "proj" and "projlink".
click_list_row 2
click_grid 38 2 4 32 5 1  # "Open Folder"
click_list_row 0 send     # proj, selected already
click_grid 38 2 4 32 5 1
type_name voice 4
setpriv --reuid=daemon --regid="$(id -g daemon)" --clear-groups /usr/bin/python3 - "$SHARED" >"$WORK/exchanger.log" <<'PY' &
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
os.chdir(sys.argv[1])
if libc.renameat2(-100, b"proj", -100, b"projlink", 2) != 0:  # RENAME_EXCHANGE
    sys.exit("no exchange: " + os.strerror(ctypes.get_errno()))
print("exchanging", flush=True)
while True:
    libc.renameat2(-100, b"proj", -100, b"projlink", 2)
PY
EXCHANGER=$!
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -s "$WORK/exchanger.log" ]; do
  kill -0 "$EXCHANGER" 2>/dev/null || fail "daemon could not exchange the names"
  ((SECONDS < deadline)) || fail "daemon did not start exchanging the names"
done
for _ in $(seq 12); do send_click $(centre $SAVE_FILE); done
press_key F1  # once the Home page shows, every save before it is done
kill "$EXCHANGER"
wait "$EXCHANGER" 2>/dev/null || true
EXCHANGER=""

[ "$(cat "$MINE/voice.wav")" = "nobody private" ] || fail "a save reached the private folder's voice.wav"
[ "$(ls -A "$MINE")" = voice.wav ] || fail "the private folder holds $(ls -A "$MINE")"
left=$(find "$WORK" -name '.voice.wav.tmp.*')
[ -z "$left" ] || fail "a save left $left"
[ "$(ls -A "$SHARED")" = "$(printf 'proj\nprojlink')" ] || fail "the shared folder holds $(ls -A "$SHARED")"
PROJ="$SHARED/proj"
[ -L "$PROJ" ] && PROJ="$SHARED/projlink"
case "$(ls -A "$PROJ")" in
  "") ;;
  voice.wav) expect_saved "$PROJ/voice.wav" 6144 ;;
  *) fail "proj holds $(ls -A "$PROJ")" ;;
esac
echo "$(grep -c . "$WORK/stderr.log" || true) of 12 saves said \"Permission denied\""
if grep -v "^Corvane did not save $SHARED/proj/voice.wav: Permission denied\$" "$WORK/stderr.log"; then
  fail "a save failed for another reason"
fi

close_window "$WIN"
wait_corvane_exit
echo PASS
