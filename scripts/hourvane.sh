#!/usr/bin/env bash
# Sets up a Debian 12 machine for Hourvane, builds it, and either starts the
# application ("run"), runs every test headless ("test"), runs every test
# under the address and undefined-behaviour sanitizers ("sanitize"), or
# runs each fuzz target for a number of seconds ("fuzz <seconds> [target...]").
# Safe to run again: only missing packages are installed and the build is
# incremental. "run" builds the application alone; the others build every
# target. The build uses every core unless HOURVANE_JOBS says how many.
# Each mode other than run/test builds into its own folder.
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
case "$mode" in
  sanitize) build=${HOURVANE_BUILD_DIR:-$root/build-sanitize} ;;
  fuzz)     build=${HOURVANE_BUILD_DIR:-$root/build-fuzz} ;;
  *)        build=${HOURVANE_BUILD_DIR:-$root/build} ;;
esac

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libical-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation xvfb xauth
          qpdf poppler-utils xdg-utils)
if [ "$mode" = fuzz ]; then packages+=(clang libclang-rt-dev); fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
case "$mode" in
  sanitize) options+=(-DHOURVANE_SANITIZE=ON -DHOURVANE_BUILD_BENCH=OFF) ;;
  fuzz)     options+=(-DCMAKE_CXX_COMPILER=clang++ -DHOURVANE_FUZZ=ON
                      -DHOURVANE_BUILD_TESTS=OFF -DHOURVANE_BUILD_BENCH=OFF) ;;
esac
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
jobs=${HOURVANE_JOBS:-$(nproc)}
# Running needs the application alone; every other mode builds everything
# (the tests, the benchmarks, the fuzz targets) that it runs or checks.
targets=()
if [ "$mode" = run ]; then targets=(--target hourvane); fi
cmake --build "$build" --parallel "$jobs" "${targets[@]}"

case "$mode" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting Hourvane under a virtual X server."
      exec xvfb-run -a "$build/hourvane" "${@:2}"
    fi
    exec "$build/hourvane" "${@:2}"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$jobs"
    ;;
  sanitize)
    cd "$build"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j "$jobs"
    ;;
  fuzz)
    exec bash "$root/fuzz/run.sh" "$build" "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|sanitize|fuzz <seconds> [target...]" >&2
    exit 2
    ;;
esac
