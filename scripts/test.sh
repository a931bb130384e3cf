#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short run of each fuzz target. GL and window tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
XVFB=(xvfb-run -a -s "-screen 0 640x360x24")

scripts/build.sh build-test -DVEL_WERROR=$werror -DCMAKE_BUILD_TYPE=RelWithDebInfo
"${XVFB[@]}" ctest --test-dir build-test --output-on-failure -j "$jobs" -E '^scripted_play$'
# The whole scripted play runs for minutes on little of the machine: it goes on
# beside the sanitizer and fuzz stages, and its report is read at the end.
play_log=build-test/scripted_play.log
setsid "${XVFB[@]}" ctest --test-dir build-test --output-on-failure -R '^scripted_play$' >"$play_log" 2>&1 &
play_pid=$!
trap 'kill -- -"$play_pid" 2>/dev/null || true' EXIT
# The play keeps its pace (it has its time to finish in): what runs beside it
# from here on yields the processors to it.
renice -n 19 -p $$ >/dev/null 2>&1 || true

scripts/build.sh build-asan -DVEL_WERROR=$werror -DVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVEL_BUILD_BENCH=OFF
# Leaks are found too; those of libraries outside our code (the system's
# message bus under SDL's video start, Mesa's GL modules) are suppressed.
# The software renderer draws on the calling thread here (LP_NUM_THREADS=0;
# the same pixels; the short play keeps its threads): under load its worker
# threads, going as a test exits, crashed LeakSanitizer's tracer in about one
# GL test run in ten, after the test had passed ("Tracer caught signal 11"),
# twice in a row at times.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0 \
  "${XVFB[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^scripted_play$' \
  --repeat until-pass:2
# (Under the sanitizers the whole scripted walk through the ship takes far
# longer than CI allows; there the short play, scripted_play_short (the
# opening and the first pipe repaired by hand, out through the pause page),
# is the shorter form of it, besides the 1280x720 HUD play. A test is run a
# second time only when its first run failed, in case the tracer still
# crashes at exit after a pass; a real fault fails both runs.)

if compgen -G "fuzz/*.cpp" >/dev/null; then
  scripts/build.sh build-fuzz -DVEL_BUILD_FUZZ=ON -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
  # Each target first replays its stored corpus (the regression seeds), then
  # fuzzes from it with a fixed seed for a fixed number of runs (each about
  # 20 s on the development machine), so that a finding repeats exactly.
  declare -A runs=(
    [component_reader_fuzz]=15000 [font_file_fuzz]=1300
    [font_layout_fuzz]=25000 [material_reader_fuzz]=55000 [model_bin_fuzz]=180000
    [narrow_phase_fuzz]=12000 [prefab_reader_fuzz]=5000
    [records_reader_fuzz]=1000 [scene_reader_fuzz]=3000
    [settings_reader_fuzz]=40000 [narration_reader_fuzz]=45000
  )
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=../fuzz/ubsan.supp
  # Address layout randomisation off: libFuzzer learns from the values the
  # target compares, pointers among them, so with it on no two runs agree.
  # Where the machine refuses that (some containers do), the runs go on with it.
  norandom=(setarch "$(uname -m)" -R)
  "${norandom[@]}" true 2>/dev/null || { norandom=(); echo "Address randomisation stays on: fuzz runs may not repeat exactly"; }
  fuzz_step() { # <target> <what> <libFuzzer arguments...>, run in content/
    local name=$1 what=$2; shift 2
    local cmd=("${norandom[@]}" ../build-fuzz/fuzz/$name -rss_limit_mb=2048
               -artifact_prefix=../build-fuzz/findings/$name- "$@")
    echo "Fuzzing $name: $what"
    (cd content && "${cmd[@]}" >/dev/null 2>"../build-fuzz/$name.log") && return 0
    tail -50 "build-fuzz/$name.log"
    echo "$name failed. The input it found is in build-fuzz/findings/ (run the target on that file"
    echo "to replay it); the whole run repeats from content/, with $work as this script lays it, by:"
    echo "  UBSAN_OPTIONS=$UBSAN_OPTIONS ${cmd[*]}"
    exit 1
  }
  fuzz_target() { # <target>: its replay, then its fixed-seed run
    local name=$1 corpus=fuzz/corpus/$1 work=build-fuzz/corpus/$1
    rm -rf "$work"
    mkdir -p "$work" "$corpus" build-fuzz/findings
    # The font check starts from the fonts set-up fetched (not committed) too.
    if [ "$name" = font_file_fuzz ]; then cp content/Resources/Fonts/*.ttf "$work"/ 2>/dev/null || true; fi
    fuzz_step "$name" "replaying $corpus" -runs=0 "../$work" "../$corpus"
    local n=${runs[$name]:?"no run count for $name in scripts/test.sh"}
    # (-reload=0: no rereading of the corpus folder on a timer, which would make
    # the run depend on the machine's speed.)
    fuzz_step "$name" "$n runs from seed 1" -seed=1 -runs="$n" -reload=0 "../$work" "../$corpus"
  }
  # The targets run side by side (a fixed number of runs each, so the load
  # does not change what they do); each one's report is printed in turn.
  fuzz_jobs=$(( jobs / 2 > 6 ? 6 : (jobs / 2 < 1 ? 1 : jobs / 2) ))
  targets=()
  fuzz_pids=()
  running_fuzz() { local n=0 p; for p in "${fuzz_pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done; echo $n; }
  for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("$name")
    while [ "$(running_fuzz)" -ge "$fuzz_jobs" ]; do sleep 1; done
    rm -f "build-fuzz/$name.status"
    # (The status file is written only when both steps pass.)
    (fuzz_target "$name" && echo 0 >"build-fuzz/$name.status") >"build-fuzz/$name.report" 2>&1 &
    fuzz_pids+=($!)
  done
  failed=0
  for pid in "${fuzz_pids[@]}"; do wait "$pid" || true; done
  for name in "${targets[@]}"; do
    cat "build-fuzz/$name.report"
    [ "$(cat "build-fuzz/$name.status" 2>/dev/null)" = 0 ] || failed=1
  done
  [ "$failed" = 0 ] || exit 1
fi

echo "The scripted play (run beside the stages above):"
play_status=0
wait "$play_pid" || play_status=$?
trap - EXIT
cat "$play_log"
exit "$play_status"
