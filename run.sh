#!/usr/bin/env bash
# Builds Quillgrave, writes the demo content and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillgrave content
cd build/game
exec ../quillgrave
