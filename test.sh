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
# The benchmarks report their figures; nothing here judges them.
if [ -x build/bench/qg_bench ]; then
  (cd build && ./bench/qg_bench --benchmark_min_time=0.1) || echo "benchmark run failed (figures only, not a test)"
fi
if [ -x build/bench/qg_frame_bench ]; then
  if [ -z "${DISPLAY:-}" ]; then
    (cd build && xvfb-run -a -s "-screen 0 1280x720x24" ./bench/qg_frame_bench) || echo "frame benchmark failed (figures only, not a test)"
  else
    (cd build && ./bench/qg_frame_bench) || echo "frame benchmark failed (figures only, not a test)"
  fi
fi

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQG_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"
# Leak checking stays off: the GL and X11 drivers keep allocations to exit.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-san

# Fuzz the file loaders for a bounded number of inputs with libFuzzer (clang),
# seeded from the generated content (globs in fuzz/<name>.seeds, relative to
# build/game) and from small kept files in fuzz/seeds/<name>/. A crash or an
# undefined-behaviour report fails the run; keep its input in
# fuzz/regress/<name>/. QG_FUZZ_SECONDS=480 ./test.sh runs each target for
# that long with no input limit (the long run a developer starts by hand).
fuzzers=()
for src in fuzz/fuzz_*.cpp; do [ -e "$src" ] && fuzzers+=("$(basename "$src" .cpp)"); done
if [ ${#fuzzers[@]} -gt 0 ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQG_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j"$jobs" --target "${fuzzers[@]}"
  if [ -n "${QG_FUZZ_SECONDS:-}" ]; then limits=(-max_total_time="$QG_FUZZ_SECONDS")
  else limits=(-runs=20000 -max_total_time=60); fi
  summary=()
  for name in "${fuzzers[@]}"; do
    seeds=build-fuzz/seeds/$name
    rm -rf "$seeds"; mkdir -p "$seeds"
    if [ -f "fuzz/$name.seeds" ]; then
      while read -r pattern; do
        [ -z "$pattern" ] && continue
        for f in build/game/$pattern; do [ -f "$f" ] && cp "$f" "$seeds/"; done
      done < "fuzz/$name.seeds"
    fi
    if [ -d "fuzz/seeds/$name" ]; then cp fuzz/seeds/"$name"/* "$seeds/" 2>/dev/null || true; fi
    mkdir -p "build-fuzz/corpus/$name"
    echo "Fuzzing $name"
    (cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "./fuzz/$name" "${limits[@]}" -max_len=1048576 -artifact_prefix="fuzz-$name-" \
        "corpus/$name" "seeds/$name" >"fuzz-$name.log" 2>&1) \
      || { tail -40 "build-fuzz/fuzz-$name.log"; echo "fuzzer $name found a crash"; exit 1; }
    runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "build-fuzz/fuzz-$name.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "build-fuzz/fuzz-$name.log" | tail -1)
    summary+=("$(printf '%-18s %s, %s' "$name" "${runs:-?}" "${cov:-cov: ?}")")
  done
  echo "Fuzz summary (executions, coverage):"
  printf '  %s\n' "${summary[@]}"
fi
echo "All tests passed."
