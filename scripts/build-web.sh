#!/usr/bin/env bash
# Builds Tidemere for the web browser into a static folder: index.html, its
# script and the WebAssembly module, with no server logic, so any static host
# serves it.  Usage: scripts/build-web.sh DIR  (try it: cd DIR && python3 -m http.server)
# Installs the compiler it needs (Debian's emscripten) when missing. The build
# tree is build-web/ (BUILD_DIR overrides); the pinned pool-hash program is
# built beside the page there.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "Usage: $0 DIR" >&2
  exit 2
fi
out=$1
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

# Debian's compiler runs its optimiser with Debian's Node.js modules, which a
# Node.js installed apart does not look for.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
build=${BUILD_DIR:-build-web}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WEB_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$out"
cp web/index.html web/host.js "$out"/
cp "$build"/tidemere.js "$build"/tidemere.wasm "$out"/
echo "Built the page into $out (try it: cd $out && python3 -m http.server, then open http://localhost:8000)"
