#!/usr/bin/env bash
# Configures and builds the manager and its tests into build/ (or $KAVRO_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KAVRO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build_dir" -DKAVRO_WERROR=ON "$@"
cmake --build "$build_dir" -j"$(nproc)"
