#!/usr/bin/env bash
# The page in a web browser: builds it, checks the pinned pools in the
# WebAssembly build under Node.js, and drives the page in headless Chromium
# against the desktop build in DESKTOP_BUILD_DIR (its tidemere-batch).
#   bash tests/web/web_test.sh DESKTOP_BUILD_DIR [--frame-rates]
set -euo pipefail
desktop=$(cd "$1" && pwd)
shift
cd "$(dirname "$0")/../.."
source scripts/deps.sh
ensure_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null 2>&1 || ensure_packages npm

build=${BUILD_DIR:-build-web}
WEB_WARNINGS_AS_ERRORS=ON BUILD_DIR=$build scripts/build-web.sh "$build/site" >/dev/null
node tests/web/check_pool_hashes.js "$build"
# The test's npm packages, as the lock file pins them, into a folder git ignores.
if [ ! -d tests/web/node_modules/puppeteer-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tests/web/page_test.js "$build/site" "$desktop" "$@"
