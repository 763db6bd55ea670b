#!/usr/bin/env bash
# "Set" on the open and save pages runs the desktop's folder chooser (zenity here): a folder typed into
# it and confirmed is listed; a cancelled chooser keeps the folder shown; the folders chosen are in
# the settings file after exit. Started again with neither zenity nor kdialog on its PATH, "Set" does
# nothing and the folder stays.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

command -v zenity >/dev/null || fail "zenity is not installed (scripts/setup installs it)"
mkdir -p "$WORK/open" "$WORK/save" "$WORK/chosen" "$WORK/target"
: >"$WORK/open/first.raw"
printf 'ab' >"$WORK/chosen/inside.raw"
printf 'abcd' >"$WORK/target/saved.raw"
# The chooser keeps its settings in memory: nothing is written under the test's home.
export GSETTINGS_BACKEND=memory
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n' "$WORK/open" "$WORK/save" >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

# Presses "Set", waits for the chooser and gives it keys: a folder to type and confirm, or Escape.
choose() {
  open_chooser
  focus_window "$CHOOSER"
  if [ "$1" = cancel ]; then
    xdotool key --clearmodifiers Escape
  else
    xdotool type --delay 30 "$1"
    xdotool key --clearmodifiers Return
  fi
  # The chooser's window is gone once the program has its answer; then the program has the focus again.
  wait_chooser_closed
  focus_window "$WIN"
}

press_key F2
press_key 2
expect_list_row 0 first.raw 0  # an empty file
choose "$WORK/chosen"
wait_for_list_row 0 inside.raw 2

# Cancelled: the folder shown stays (seen after leaving the page and coming back).
keep_snap picked
choose cancel
snap_stable "$WIN"
press_key F1
press_key F2
same_as picked || fail "a cancelled chooser changed the open page"
expect_list_row 0 inside.raw 2

# The save page's own folder.
press_key 3
choose "$WORK/target"
wait_for_list_row 0 saved.raw 4

close_window "$WIN"
wait_corvane_exit
grep -q "^Current=\"$WORK/chosen\"" "$SETTINGS" || fail "the open folder chosen is not in the settings file"
grep -q "^CurrentSave=\"$WORK/target\"" "$SETTINGS" || fail "the save folder chosen is not in the settings file"

# No chooser on the PATH: every other program stays reachable, zenity and kdialog do not.
mkdir -p "$WORK/path"
for f in /usr/local/bin/* /usr/bin/* /bin/*; do
  n=${f##*/}
  [ "$n" = zenity ] || [ "$n" = kdialog ] || [ -e "$WORK/path/$n" ] || ln -s "$f" "$WORK/path/$n"
done
PATH="$WORK/path" start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"
press_key F2
press_key 2
keep_snap before
send_click $(centre $SET_FOLDER)
press_key F1
press_key F2
same_as before || fail "\"Set\" without a chooser changed the open page"
expect_list_row 0 inside.raw 2
close_window "$WIN"
wait_corvane_exit
grep -q "^Current=\"$WORK/chosen\"" "$SETTINGS" || fail "the open folder changed without a chooser"
echo PASS
