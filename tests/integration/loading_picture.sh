#!/usr/bin/env bash
# Starts the game under gdb and stops it at the first scene's Load, which
# comes right after the loading picture is presented; reads the screen there
# and checks that the picture fills it: dark blue-black around pale letters
# (content/Resources/Textures/SceneLoading.png, 320 x 180, on the whole screen).
#   loading_picture.sh <game binary> <screen_pixels tool>
set -u
game=$1
shot=$2
log=$(mktemp)
pixels=$(mktemp)
script=$(mktemp)
trap 'rm -f "$log" "$pixels" "$script"' EXIT

fail() {
  echo "FAIL: $*"
  echo "---- pixels ----"; cat "$pixels"
  echo "---- game and gdb output ----"; cat "$log"
  exit 1
}

command -v gdb >/dev/null 2>&1 || fail "gdb is not installed (scripts/setup.sh installs it)"
[ -n "${DISPLAY:-}" ] || fail "no X display"
read -r width height < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# Points in picture pixels (320 x 180) scaled to the screen: background
# corners, the middle of the stem of the L, the gap inside the O.
point() { echo "$(( $1 * width / 320 )),$(( $2 * height / 180 ))"; }
points="$(point 4 4) $(point 316 176) $(point 40 90) $(point 88 90)"

cat >"$script" <<GDB
set pagination off
set confirm off
set breakpoint pending on
break Tarnex::LogoScene::Load
commands
  shell "$shot" $points > "$pixels"
  kill
  quit
end
run
quit
GDB
timeout 120 gdb -batch -nx -x "$script" "$game" >"$log" 2>&1
[ -s "$pixels" ] || fail "the game never reached the scene's Load"

check() { # point, test on r g b, what
  local line r g b
  line=$(grep "^$1 " "$pixels") || fail "no reading at $1"
  read -r _ r g b <<<"$line"
  eval "$2" || fail "$3 at $1 is $r $g $b"
}
set -- $points
check "$1" '[ "$r" -lt 40 ] && [ "$g" -lt 40 ] && [ "$b" -lt 60 ] && [ "$b" -gt "$r" ]' "the dark background"
check "$2" '[ "$r" -lt 40 ] && [ "$g" -lt 50 ] && [ "$b" -lt 70 ] && [ "$b" -gt "$r" ]' "the dark background"
check "$3" '[ "$r" -gt 180 ] && [ "$g" -gt 190 ] && [ "$b" -gt 200 ]' "the letter L"
check "$4" '[ "$r" -lt 40 ] && [ "$b" -lt 70 ]' "the inside of the O"
echo "the loading picture fills the ${width}x${height} screen"
cat "$pixels"
