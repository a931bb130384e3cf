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
"${XVFB[@]}" ctest --test-dir build-test --output-on-failure -j "$jobs"

scripts/build.sh build-asan -DVEL_WERROR=$werror -DVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVEL_BUILD_BENCH=OFF
# Leaks are found too; those of libraries outside our code (the system's
# message bus under SDL's video start, Mesa's GL modules) are suppressed.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${XVFB[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs"

if compgen -G "fuzz/*.cpp" >/dev/null; then
  scripts/build.sh build-fuzz -DVEL_BUILD_FUZZ=ON -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
  for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    corpus=fuzz/corpus/$name
    mkdir -p build-fuzz/corpus/$name
    # The font check starts from the fonts set-up fetched (not committed).
    if [ "$name" = font_file_fuzz ]; then cp content/Resources/Fonts/*.ttf build-fuzz/corpus/$name/ 2>/dev/null || true; fi
    echo "Fuzzing $name for 20 s"
    (cd content && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=../fuzz/ubsan.supp \
       ../build-fuzz/fuzz/$name -max_total_time=20 -rss_limit_mb=2048 \
       ../build-fuzz/corpus/$name $( [ -d ../$corpus ] && echo ../$corpus ) >/dev/null 2>../build-fuzz/$name.log) \
      || { tail -50 build-fuzz/$name.log; exit 1; }
  done
fi
