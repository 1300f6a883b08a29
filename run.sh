#!/usr/bin/env bash
# Installs what is missing, builds Tidemere and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${APP_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDEMERE_TESTS=OFF >/dev/null
# Only what it runs: the window and the headless runner.
targets=(tidemere-batch)
all_targets=$(ninja -C build -t targets all 2>/dev/null || true)
grep -q '^tidemere:' <<<"$all_targets" && targets+=(tidemere)
cmake --build build -j "$(nproc)" --target "${targets[@]}"
if [ -x build/tidemere ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Tidemere needs a display: run it from a desktop session, over ssh -X, or as 'xvfb-run -a ./run.sh'." >&2
    exit 1
  fi
  exec build/tidemere "$@"
fi
echo "The desktop window is not built yet; running a pool headless instead:"
if [ -x build/tidemere-batch ]; then
  exec build/tidemere-batch new --kind random --frames 3000 "$@"
fi
echo "Nothing to run yet: the headless runner is not built either." >&2
exit 1
