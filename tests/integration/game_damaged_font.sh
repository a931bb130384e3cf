#!/usr/bin/env bash
# Starts the game on a copy of the content tree (the working directory ctest
# gives, content/) whose two fonts are damaged: the text font cut in half (or
# random bytes where no font was fetched) and the icon font empty. Each is
# named on one line, ImGui's own font stands in, and the game runs frames and
# shuts down cleanly on SIGTERM (game_start.sh's checks).
#   game_damaged_font.sh <game binary> [seconds before SIGTERM]
set -u
game=$1
seconds=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
content=$(pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# Everything but the fonts is the real tree, linked.
mkdir -p "$tree/Resources/Fonts"
for entry in "$content"/*; do
  [ "$(basename "$entry")" = Resources ] || ln -s "$entry" "$tree/"
done
for entry in "$content"/Resources/*; do
  [ "$(basename "$entry")" = Fonts ] || ln -s "$entry" "$tree/Resources/"
done
text="$content/Resources/Fonts/JosefinSans-Bold.ttf"
if [ -f "$text" ]; then
  head -c $(( $(stat -c %s "$text") / 2 )) "$text" >"$tree/Resources/Fonts/JosefinSans-Bold.ttf"
else
  head -c 4096 /dev/urandom >"$tree/Resources/Fonts/JosefinSans-Bold.ttf"
fi
: >"$tree/Resources/Fonts/fa-solid-900.ttf"

out=$(cd "$tree" && bash "$here/game_start.sh" "$game" "$seconds")
rc=$?
[ "$rc" -eq 0 ] || { echo "$out"; exit 1; }
for font in JosefinSans-Bold.ttf fa-solid-900.ttf; do
  line="Font file Resources/Fonts/$font .*; ImGui's default font stands in"
  [ "$(grep -c -x "$line" <<<"$out")" -eq 1 ] || { echo "FAIL: not one line naming $font"; echo "$out"; exit 1; }
done
echo "game started on damaged fonts, named them and shut down cleanly"
echo "$out"
