#!/usr/bin/env bash
# Installs the Debian packages the manager and its tests build against. Safe to run again: it only asks
# apt-get for packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libimgui-dev libglfw3-dev libgl-dev libx11-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth openssl
  fonts-wqy-microhei
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "all build dependencies are installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
