#!/usr/bin/env bash
# Starts the game (in the working directory ctest gives it, content/), lets it
# run frames for a while, sends SIGTERM and checks that it shuts down cleanly:
# exit code 0 and the shut-down lines in their order, "Cleaning up window"
# last. Where xwininfo and xprop are installed it also checks that the game's
# window covers the whole screen from its top-left corner.
#   game_start.sh <game binary> [seconds before SIGTERM]
set -u
. "$(dirname "$0")/game_stop.sh"
game=$1
seconds=${2:-2}

"$game" >"$log" 2>&1 &
pid=$!
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself (exit $?) before SIGTERM"; }

game_window_geometry() {
  # Other tests may have windows of the same title open: take the game's own.
  local id
  for id in $(xwininfo -root -tree | awk '/"Velmorane"/ {print $1}'); do
    if [ "$(xprop -id "$id" _NET_WM_PID | awk '{print $NF}')" = "$pid" ]; then
      xwininfo -root -tree | awk -v id="$id" '$1 == id' | grep -o '[0-9]*x[0-9]*+[-0-9]*+[-0-9]*' | head -1
      return
    fi
  done
}

if command -v xwininfo >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1 && [ -n "${DISPLAY:-}" ]; then
  root=$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  # A loaded machine may take a while to reach full screen: wait for it.
  geometry=""
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    geometry=$(game_window_geometry)
    [ "$geometry" = "${root}+0+0" ] && break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself (exit $?) before SIGTERM"; }
  [ -n "$geometry" ] || { kill -KILL "$pid"; fail "no window titled Velmorane of process $pid"; }
  [ "$geometry" = "${root}+0+0" ] || { kill -KILL "$pid"; fail "window geometry $geometry, screen ${root}"; }
fi

stop_game

expected=(
  "Initializing Rendering Environment..."
  "Initializing OpenGL successful"
  "Init Resource Database."
  "...Completed Processing CompiledResources/CompiledResourceRecords.json ."
  "Shaders deleted"
  "Shutting down OpenGL..."
  "Shutting down OpenGL successful"
  "Cleaning up window"
)
at=0
for want in "${expected[@]}"; do
  found=$(awk -v from="$at" -v want="$want" 'NR > from && $0 == want {print NR; exit}' "$log")
  [ -n "$found" ] || fail "missing or out of order: \"$want\""
  at=$found
done
last=$(grep -v '^[[:space:]]*$' "$log" | tail -1)
[ "$last" = "Cleaning up window" ] || fail "last line is \"$last\", not \"Cleaning up window\""
echo "game started, ran and shut down cleanly"
cat "$log"
