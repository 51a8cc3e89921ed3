#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing
# when they are all present.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libglew-dev liblodepng-dev libjpeg-dev
      libgtest-dev libbenchmark-dev libgl1-mesa-dri xvfb xauth clang-14 libclang-rt-14-dev
      libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
      libfreetype-dev fonts-ebgaramond fonts-dejavu-core)
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
