#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need
# (as root, or through sudo), skipping those already installed.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev fonts-liberation libgtest-dev libgmock-dev
          nlohmann-json3-dev libbenchmark-dev python3-pyvisa xvfb xauth
          clang-14
          libclang-rt-14-dev
          python3-pyvisa-py
          lxi-tools
          iproute2
          desktop-file-utils
          appstream
          lintian
          dpkg-dev
          file
          qt6-qpa-plugins
          python3)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
