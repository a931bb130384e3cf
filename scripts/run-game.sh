#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the shipped content.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF
cd content && exec ../build/bin/velmorane
