#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine. Idempotent: when everything is
# already installed it only checks and returns.
set -euo pipefail

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libssl-dev libpugixml-dev nlohmann-json3-dev libzip-dev zlib1g-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libstb-dev libboost-dev libmsgpack-cxx-dev openssl
  libegl-mesa0 libgl1-mesa-dri
  fonts-dejavu-core xvfb xauth locales-all sqlite3
)

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The local cloud and the relay's room service of the tests run on Node.js with their npm packages
# (tools/cloud-emulators, relay-server/). A Node.js
# that is already installed (with its own npm) is kept; otherwise Debian's packages are installed.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "setup: installing nodejs npm"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq nodejs npm >/dev/null
fi
