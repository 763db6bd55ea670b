# Keys and clicks for the real window, on top of lib.sh and screen_lib.sh (sourced first).
# Input goes through the X test extension to the focused window. After an input that changes the
# window, press_key and click_and_wait wait for a settled frame different from the last one; input
# that must change nothing is sent with send_key or send_click and checked afterwards through a
# later change (the program handles its events in order, so a later change shows that the earlier
# input has been handled too).

LAST_SNAP=""

# Gives window $1 the input focus and waits until the server reports it.
focus_window() {
  timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"
}

send_key() { xdotool key --clearmodifiers "$1"; }
send_click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; }

# Captures $WIN until a settled frame differs from the last settled one; that frame becomes the last.
wait_for_change() {
  local cur="$WORK/change_cur.rgb" prev="$WORK/change_prev.rgb"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  rm -f "$cur" "$prev"
  while ((SECONDS < deadline)); do
    if capture_window "$WIN" "$cur" && capture_has_content "$cur" && ! cmp -s "$cur" "$SNAP_FILE"; then
      if [ -f "$prev" ] && cmp -s "$prev" "$cur"; then
        mv "$cur" "$SNAP_FILE"
        return 0
      fi
      mv "$cur" "$prev"
    fi
  done
  fail "the window did not change within $E2E_TIMEOUT s"
}

press_key() {
  send_key "$1"
  wait_for_change
}

click_and_wait() {
  send_click "$1" "$2"
  wait_for_change
}

# Keeps the last settled frame under the name $1.
keep_snap() { cp "$SNAP_FILE" "$WORK/keep_$1.rgb"; }
same_as() { cmp -s "$SNAP_FILE" "$WORK/keep_$1.rgb"; }
differs_from() { ! same_as "$1"; }
