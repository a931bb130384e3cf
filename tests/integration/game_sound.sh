#!/usr/bin/env bash
# Starts the game with SDL's dummy audio driver (a real output device as far
# as the sound layer knows), waits for the main menu, and checks that the
# sound system came up on that device, that running frames prints nothing
# per frame, and that the game still shuts down cleanly on SIGTERM.
#   game_sound.sh <game binary> [seconds of frames to watch]
set -u
. "$(dirname "$0")/game_stop.sh"
game=$1
seconds=${2:-2}

# Line-buffered, so that every line is in the log as soon as it is printed
# (stdbuf preloads its library, which an AddressSanitizer build accepts only
# with the link-order check off).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  SDL_AUDIODRIVER=dummy stdbuf -oL -eL "$game" >"$log" 2>&1 &
pid=$!
# The last start-up line is the last shader's; the scene loop follows it.
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself (exit $?)"; }
  grep -q 'particle.vs" was loaded successfully' "$log" && break
  sleep 0.1
done
# The logo scene ends after about 3 s and the main menu loads its resources;
# watch the frames once the menu has settled (no line for a second).
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself (exit $?)"; }
  grep -q 'LOGO SCENE DONE!' "$log" && break
  sleep 0.1
done
for _ in $(seq 1 30); do
  settled=$(wc -l <"$log")
  sleep 1
  [ "$(wc -l <"$log")" -eq "$settled" ] && break
done
before=$(wc -l <"$log")
sleep "$seconds"
after=$(wc -l <"$log")
kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself (exit $?)"; }
stop_game
[ "$before" -gt 0 ] || fail "no start-up output"
[ "$after" -eq "$before" ] || fail "$((after - before)) lines printed during $seconds s of frames"
! grep -q '^Audio: no output device' "$log" || fail "the sound system found no output device"
for text in "The sound system has not been initialised." "The sound system is already initialised." \
            "The output device failed." "No free channel could be found."; do
  ! grep -qF "$text" "$log" || fail "sound layer error: $text"
done
echo "sound system on the dummy device; nothing printed per frame; clean shut-down"
