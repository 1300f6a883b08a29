#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo when not root.
# Sourced by run.sh and test.sh: ensure_packages pkg...
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Tidemere needs these Debian packages: ${missing[*]}" >&2
      echo "Run as root, or install them with: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
     ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "Could not install: ${missing[*]}" >&2
    echo "Install them by hand with: apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# What a build of the programs needs; the window also needs SDL2.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config libpng-dev libcli11-dev libtomlplusplus-dev)
# What the tests and benchmarks need, and the compile cache test.sh uses.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev ccache)
APP_PACKAGES=(libsdl2-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The window's end-to-end test (a virtual display driven like a user) and the package's
# (lintian on the .deb; help2man makes the manual pages from --help).
GUI_TEST_PACKAGES=(xvfb xauth xdotool imagemagick x11-utils libx11-dev desktop-file-utils dpkg-dev lintian help2man)
# Sweeps: GNU parallel runs the jobs, gnuplot draws the plot. Their Slurm test also needs
# slurm-wlm and munge, which scripts/slurm-local.sh installs with the packages' own
# daemons kept from starting.
SWEEP_PACKAGES=(parallel gnuplot-nox)
# The browser build (scripts/build-web.sh) and its test in headless Chromium, driven
# from Node.js (its npm packages come from the registry into tests/web/node_modules).
WEB_PACKAGES=(emscripten)
WEB_TEST_PACKAGES=(chromium nodejs)
SLURM_PACKAGES=(slurm-wlm munge)
