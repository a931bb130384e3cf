# Sourced by the game tests: stop_game sends SIGTERM to the game ($pid) and
# fails (through the caller's fail) unless it ends within 30 s with exit code 0.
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
