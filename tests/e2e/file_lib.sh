# Helpers of the file-page tests (create, open, save, folder chooser), on top of lib.sh, screen_lib.sh
# and input_lib.sh (sourced first). The window is 1024 x 720 (size 2); controls are found by their
# place on the grid of the interface table, and text by the program's own font (text_probe.py).
W=1024
H=720
VIEW_PROBE="$(dirname "$0")/view_probe.py"
TEXT_PROBE="$(dirname "$0")/text_probe.py"

# Starts the program with the settings file as it is and waits for its first settled frame in $WIN.
start_settled() {
  start_corvane
  wait_for_line "prog Main event queue"
  WIN=$(corvane_window)
  focus_window "$WIN"
  snap_stable "$WIN"
}

# Starts the program at window size 2 with its open list in folder $1 and its save list in folder $2,
# and waits for its first settled frame in $WIN.
start_in_folders() {
  printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n' "$1" "$2" >"$SETTINGS"
  start_settled
}

grid_rect() { python3 "$VIEW_PROBE" rect $W $H "$@"; }

# Home's title picture, drawn in the interface colour (green, the default) over the page background:
# the ring, the wave and the name are thousands of such pixels; without the picture there are none.
expect_title_picture() {
  local px py pw ph green
  read -r px py pw ph < <(grid_rect 80 3 24 39 20 13)
  green=$(python3 "$VIEW_PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$px" "$py" "$pw" "$ph" 0 255 0 40)
  echo "title picture: $green pixels of the interface colour"
  ((green >= 2000)) || fail "Home does not show its title picture ($green green pixels in its place)"
}
centre() {
  local x y w h
  read -r x y w h < <(grid_rect "$@")
  echo "$((x + w / 2)) $((y + h / 2))"
}
click_grid() { click_and_wait $(centre "$@"); }

# Fails unless the last settled frame shows text $3 with its top-left corner at ($1, $2); pixel rows
# above $4 (default 0) of the text are not looked at.
expect_text() {
  python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" "$1" "$2" "$3" ${4:-0} || fail "no text \"$3\" at ($1, $2)"
}
# The current voice's name and length in bytes in the title bar.
expect_title() {
  expect_text 228 16 "Sample.....$1"
  expect_text 228 31 "Length.....$2"
}

# File / Open: the file in row 0 of the open list (its name $1 in the open folder $2) into the current
# voice slot, whose title bar must then name voice $3, $4 bytes long. The press on the row and the one
# on "Open File" each redraw the window: settled frames are taken until the title bar names the
# voice, as long as the window keeps drawing.
open_first_row_until_title() {  # file folder voice bytes
  press_key F2
  press_key 2
  expect_list_row 0 "$1" "$(stat -c %s "$2/$1")"
  click_list_row 0 send
  send_click $(centre $OPEN_FILE)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" 228 16 "Sample.....$3" >/dev/null &&
    python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" 228 31 "Length.....$4" >/dev/null; do
    ((SECONDS < deadline)) || fail "the title bar does not show $1 loaded as $3, $4 bytes"
    snap_stable "$WIN"
  done
}

# File / Open: row $1 of the open list into the current voice slot, which the title bar then names
# $2, $3 bytes long.
open_list_row() {
  press_key F2
  press_key 2
  click_list_row "$1"
  click_grid $OPEN_FILE
  expect_title "$2" "$3"
}

# Row $1 of the file list (open and save pages alike): index, name cut or filled to 19 with ".", and
# the size ($3 bytes, or "<dir>") right-aligned in 6 with ".". The outline of a selected row above
# crosses the top two pixel rows, where no letter has pixels.
list_row_text() {
  local name=${2:0:19} size=$3
  while ((${#name} < 19)); do name="$name."; done
  while ((${#size} < 6)); do size=".$size"; done
  printf '%4d %s%s' "$1" "$name" "$size"
}
expect_list_row() {  # row name size
  local x y w h
  read -r x y w h < <(grid_rect 10 0 10 32 6 21)
  expect_text $((x + 4)) $((y + 4 + 14 * $1)) "$(list_row_text "$@")" 2
}
# A single press on row $1 of the list (the first column); "send" as $2 when the press may change
# nothing on screen (the row is selected already).
click_list_row() {
  local x y w h
  read -r x y w h < <(grid_rect 10 0 10 32 6 21)
  if [ "${2:-}" = send ]; then
    send_click $((x + 24)) $((y + 4 + 14 * $1 + 6))
  else
    click_and_wait $((x + 24)) $((y + 4 + 14 * $1 + 6))
  fi
}

# Page buttons (grid places of the interface table).
OPEN_FILE="40 1 5 32 28 1"
SAVE_FILE="40 1 5 32 28 1"
PARENT="38 0 2 32 4 1"
SET_FOLDER="38 3 3 32 4 1"
NAME_FIELD="40 11 10 32 28 1"
FORMAT_WAV="40 29 3 32 28 1"
FORMAT_ROLAND="40 32 4 32 28 1"

# Names the file on the save page by typing $1 (lower-case letters, digits) on the computer keyboard;
# the entry starts with the field's text, $2 characters long, which Backspace takes away first.
type_name() {
  click_grid $NAME_FIELD
  local i
  for ((i = 0; i < ${2:-0}; i++)); do press_key BackSpace; done
  for ((i = 0; i < ${#1}; i++)); do press_key "${1:i:1}"; done
  press_key Return
}

# sox's view of a sound file: "RATE CHANNELS BITS SAMPLES MAXAMPLITUDE".
sox_info() {
  local max
  max=$(sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}')
  echo "$(sox --i -r "$1") $(sox --i -c "$1") $(sox --i -b "$1") $(sox --i -s "$1") $max"
}
# libsndfile's view of a sound file: "RATE CHANNELS FRAMES".
sndfile_info() {
  sndfile-info "$1" | awk '/^Sample Rate/ {r=$4} /^Channels/ {c=$3} /^Frames/ {f=$3} END {print r, c, f}'
}

# Fails unless sox and libsndfile both read file $1 as 44100 Hz mono 16-bit of $2 frames.
expect_saved() {  # file frames
  local rate channels bits samples max
  read -r rate channels bits samples max < <(sox_info "$1")
  [ "$rate $channels $bits $samples" = "44100 1 16 $2" ] || fail "sox reads $1 as $rate Hz, $channels ch, $bits bits, $samples samples"
  [ "$(sndfile_info "$1")" = "44100 1 $2" ] || fail "libsndfile reads $1 as $(sndfile_info "$1")"
}

# Waits until the list shows row $1 as list_row_text gives it, capturing settled frames: after another
# window (the folder chooser) covered the program's window, a settled frame may still show it.
wait_for_list_row() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) x y w h text
  read -r x y w h < <(grid_rect 10 0 10 32 6 21)
  text=$(list_row_text "$@")
  while ((SECONDS < deadline)); do
    snap_stable "$WIN"
    python3 "$TEXT_PROBE" text "$SNAP_FILE" "$SNAP_WIDTH" $((x + 4)) $((y + 4 + 14 * $1)) "$text" 2 >/dev/null &&
      return 0
  done
  fail "the list does not show \"$text\" in row $1"
}

# Presses "Set" and waits for the desktop's folder chooser (zenity here); its window id goes to $CHOOSER.
open_chooser() {
  send_click $(centre $SET_FOLDER)
  CHOOSER=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Select a Folder$' | head -n 1) || true
  [ -n "$CHOOSER" ] || fail "no folder chooser appeared"
}

# Waits until no folder chooser window is left and the program has taken the chooser's answer (the
# chooser's process is gone): the window takes no input before that.
wait_chooser_closed() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while xdotool search --name '^Select a Folder$' >/dev/null 2>&1 ||
    { [ -n "$CORVANE_PID" ] && pgrep -P "$CORVANE_PID" -x zenity >/dev/null; }; do
    ((SECONDS < deadline)) || fail "the folder chooser did not close"
  done
}

# The pitch of the first sound recorded by SDL's disk driver (raw 16-bit stereo at 44100 Hz in $AUDIO)
# from frame $1 on, once it has ended: "HZ PEAK", from the rising zero crossings of the left channel over
# the middle of the sound.
AUDIO_PROBE="$(dirname "$0")/audio_probe.py"
heard_pitch() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) runs
  until runs=$(python3 "$AUDIO_PROBE" runs "$AUDIO" "$1"); do
    ((SECONDS < deadline)) || fail "no sound was recorded after frame $1"
  done
  read -r start length _ <<<"$runs"
  python3 "$AUDIO_PROBE" pitch "$AUDIO" $((start + length / 4)) $((length / 2))
}
