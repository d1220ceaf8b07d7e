#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  # native build and tests
  g++ cmake make perl googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libcli11-dev
  clang libclang-rt-14-dev cppcheck
  # Windows build and the Wine test environment
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 fonts-wine
  xvfb xdotool x11-utils imagemagick libxi6 libxcursor1 libxcomposite1
  # the installer
  nsis
  # the help file compiler (chmcmd) and lister (chmls)
  fp-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo="sudo"; else
    echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
