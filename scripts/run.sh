#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the manager and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${KAVRO_BUILD_DIR:-$root/build}/kavro_manager"
