#!/usr/bin/env bash
# Renders the window for every situation of the screenshot tool, in Chinese and English, at the initial
# and the minimum window size, into build/screenshots/ (or $KAVRO_BUILD_DIR/screenshots/), under a virtual
# X server. Chinese uses the Chinese-capable font, as the manager does when it finds one; English uses
# none, as the manager does when it finds none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KAVRO_BUILD_DIR:-$root/build}
cjk_font=${KAVRO_CJK_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
tool=$build_dir/tools/kavro_screenshot
out=$build_dir/screenshots

if [ "${1:-}" != "--inside-display" ]; then
  cmake -S "$root" -B "$build_dir" -DKAVRO_WERROR=ON >/dev/null
  cmake --build "$build_dir" -j2 --target kavro_screenshot
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" --inside-display
fi

scenarios=(startup running done fetch_failed banner_available banner_updating banner_restarting banner_failed
  banner_restart_failed)
for scenario in "${scenarios[@]}"; do
  for size in 1280x720 1050x600; do
    "$tool" --scenario "$scenario" --lang zh --size "$size" --font "$cjk_font" --out "$out/${scenario}_zh_${size}.png"
    "$tool" --scenario "$scenario" --lang en --size "$size" --out "$out/${scenario}_en_${size}.png"
  done
done
echo "screenshots in $out"
