# Sourced by the game tests: the game's output goes to $log (removed at exit);
# fail prints a reason and that output and ends the test; stop_game sends
# SIGTERM to the game ($pid) and fails unless it ends within 30 s with exit code 0.
log=$(mktemp)
trap 'rm -f "$log"' EXIT

fail() {
  echo "FAIL: $*"
  echo "---- game output ----"
  cat "$log"
  exit 1
}

stop_game() {
  kill -TERM "$pid"
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "still running 30 s after SIGTERM"
  fi
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
}
