#!/usr/bin/env bash
# Builds Quillgrave twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), writes the demo content and runs every test
# in both builds. Without a display the tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
jobs=$(nproc)

run_tests() {
  local dir=$1
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  else
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  fi
}

# No sound card on CI machines: SDL's dummy audio driver keeps SDL_Init working.
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -e /dev/snd ]; then export SDL_AUDIODRIVER=dummy; fi
export LIBGL_ALWAYS_SOFTWARE=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
run_tests build

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQG_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"
# Leak checking stays off: the GL and X11 drivers keep allocations to exit.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-san
