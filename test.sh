#!/usr/bin/env bash
# Builds Tidemere and runs every test: a normal build, the window on a virtual
# display, the page in a headless browser, a sweep, the unit tests shuffled
# and repeated, a clang sanitizer build, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${APP_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${GUI_TEST_PACKAGES[@]}"

jobs=$(nproc)
# Warnings are errors here (not in a user's build); the compile cache is shared
# between worktrees under the same parent folder.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
configure() { # folder, cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTIDEMERE_TESTS=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}
configure_and_build() { # folder, cmake options...
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

echo "== normal build"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$jobs" -LE gui)
echo "== the window driven like a user on a virtual display"
(cd build && ctest --output-on-failure -L gui)
echo "== the page in headless Chromium: the WebAssembly build, its pinned pools and the page driven like a user"
bash tests/web/web_test.sh build
echo "== a small sweep through GNU parallel and as a Slurm array on a one-node cluster"
ensure_packages "${SWEEP_PACKAGES[@]}" && bash tests/sweep/sweep_test.sh build
echo "== unit tests shuffled and repeated"
(cd build/test_work && ../unit_tests --gtest_shuffle --gtest_repeat=2 --gtest_brief=1)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (clang), which also builds the fuzz targets"
# One process per test program rather than per test: starting a sanitized
# process costs more than most tests. The shuffled stage above shows that the
# tests do not depend on running alone. The pinned pool hashes run here too, so
# they hold under both compilers.
CXX=clang++ configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDEMERE_SANITIZE=ON \
  -DTIDEMERE_FUZZ=ON -DTIDEMERE_BENCH=OFF -DTIDEMERE_APP=OFF
(cd build-sanitize/test_work && ASAN_OPTIONS=detect_leaks=1 ../unit_tests --gtest_brief=1 &&
  ../frame_allocation_test --gtest_brief=1)
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" -L tool)

echo "== fuzz targets (bounded time)"
for target in fuzz/*_fuzz.cpp; do
  name=$(basename "$target" .cpp)
  corpus=fuzz/corpus/${name%_fuzz}
  work=build-sanitize/corpus-$name
  rm -rf "$work"; mkdir -p "$work"
  [ -d "$corpus" ] && cp "$corpus"/* "$work"/ 2>/dev/null || true
  # The whole log stays in the build folder; a failure prints its report, which
  # names the input that found it (a crash-* file there).
  log=build-sanitize/$name.log
  if ! (cd build-sanitize && "./$name" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 "corpus-$name" > "$name.log" 2>&1); then
    grep -v -E '^#[0-9]+ ' "$log" | tail -n 80
    for crash in build-sanitize/crash-* build-sanitize/timeout-* build-sanitize/oom-*; do
      [ -f "$crash" ] && echo "input: $crash ($(stat -c %s "$crash") bytes, base64 head: $(head -c 96 "$crash" | base64 -w0))"
    done
    exit 1
  fi
  tail -n 12 "$log"
done
echo "All tests passed."
