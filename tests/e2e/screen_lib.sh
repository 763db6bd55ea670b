# Pixel probes of the program's real window, on top of lib.sh (sourced first).
# A capture is the window's contents as raw 8-bit RGB (ImageMagick's import), so a pixel is three
# bytes at (y * width + x) * 3 and can be read with od. A frame is taken only once it has settled:
# the program presents its first frame right after its start-up lines, and the X server may show it
# a moment later, so the window is captured again until two captures in a row are equal and not
# all black, for at most $E2E_TIMEOUT seconds.

SNAP_FILE=""
SNAP_WIDTH=0
SNAP_FAILURES=0

# Captures window $1 into $2 (raw RGB). Fails when the window cannot be read.
capture_window() {
  import -silent -window "$1" -depth 8 "rgb:$2" 2>>"$WORK/import.log"
}

# True when the capture holds anything but zero bytes.
capture_has_content() {
  [ -s "$1" ] && ! cmp -s -n "$(stat -c %s "$1")" "$1" /dev/zero
}

# Captures window $1 until the picture is stable and not black; leaves it in $SNAP_FILE.
snap_stable() {
  local win=$1 size prev="$WORK/snap_prev.rgb" cur="$WORK/snap_cur.rgb"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  size=$(window_size "$win")
  SNAP_WIDTH=${size%x*}
  rm -f "$prev" "$cur"
  # Each capture takes a while of its own, which paces the loop.
  while ((SECONDS < deadline)); do
    if capture_window "$win" "$cur" && capture_has_content "$cur"; then
      if [ -f "$prev" ] && cmp -s "$prev" "$cur"; then
        SNAP_FILE="$WORK/snap.rgb"
        mv "$cur" "$SNAP_FILE"
        return 0
      fi
      mv "$cur" "$prev"
    fi
  done
  cat "$WORK/import.log" >&2 2>/dev/null || true
  fail "the window did not show a settled, non-black frame within $E2E_TIMEOUT s"
}

# "R G B" of pixel ($1, $2) of the last settled capture.
pixel_at() {
  local off=$((($2 * SNAP_WIDTH + $1) * 3))
  od -An -tu1 -j "$off" -N 3 "$SNAP_FILE" | awk '{print $1, $2, $3}'
}

# "R G B" of the pixel of the rectangle ($1, $2, $3 wide, $4 high) farthest from the page background
# (25, 25, 25): the colour of a text whose glyph pixels are not known one by one.
region_peak() {
  local x=$1 y=$2 w=$3 h=$4 row
  for ((row = y; row < y + h; row++)); do
    od -An -tu1 -v -j $(((row * SNAP_WIDTH + x) * 3)) -N $((w * 3)) "$SNAP_FILE"
  done | tr -s ' ' '\n' | grep . | paste - - - | awk '
    function d(v) { return v > 25 ? v - 25 : 25 - v }
    { s = d($1) + d($2) + d($3); if (s > best) { best = s; p = $1 " " $2 " " $3 } }
    END { print (p == "" ? "25 25 25" : p) }'
}

# Like expect_pixel for region_peak: x y w h r g b tol name.
expect_region_peak() {
  local got pr pg pb
  got=$(region_peak "$1" "$2" "$3" "$4")
  read -r pr pg pb <<<"$got"
  local dr=$((pr - $5)) dg=$((pg - $6)) db=$((pb - $7)) tol=${8:-0}
  if ((${dr#-} > tol || ${dg#-} > tol || ${db#-} > tol)); then
    echo "MISMATCH region ($1, $2, $3 x $4) ${9:-}: strongest ($pr, $pg, $pb), expected ($5, $6, $7) +-$tol" >&2
    SNAP_FAILURES=$((SNAP_FAILURES + 1))
  fi
}

# Compares pixel ($1, $2) with (r, g, b) = ($3, $4, $5), each channel within $6 (default 0), and
# counts a mismatch with the probe's name $7; all probes of a frame are reported before failing.
expect_pixel() {
  local x=$1 y=$2 r=$3 g=$4 b=$5 tol=${6:-0} what=${7:-}
  local got pr pg pb
  got=$(pixel_at "$x" "$y")
  read -r pr pg pb <<<"$got"
  local dr=$((pr - r)) dg=$((pg - g)) db=$((pb - b))
  if ((${dr#-} > tol || ${dg#-} > tol || ${db#-} > tol)); then
    echo "MISMATCH ($x, $y) $what: got ($pr, $pg, $pb), expected ($r, $g, $b) +-$tol" >&2
    SNAP_FAILURES=$((SNAP_FAILURES + 1))
  fi
}

# Fails the test when any probe since the last call did not match.
probes_done() {
  local n=$SNAP_FAILURES
  SNAP_FAILURES=0
  [ "$n" -eq 0 ] || {
    [ -n "$SNAP_FILE" ] && cp "$SNAP_FILE" "${TMPDIR:-/tmp}/corvane_e2e_failed_${SNAP_WIDTH}.rgb" 2>/dev/null &&
      echo "the capture is kept in ${TMPDIR:-/tmp}/corvane_e2e_failed_${SNAP_WIDTH}.rgb (raw RGB, ${SNAP_WIDTH} wide)" >&2
    fail "$n pixel probe(s) of $1 did not match"
  }
}
