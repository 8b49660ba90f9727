#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test. Window tests need a display:
# without one they run under a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KAVRO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$build_dir"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
