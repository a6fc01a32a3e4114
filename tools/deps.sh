#!/usr/bin/env bash
# Checks the Debian packages the build needs (and those named as arguments); installs the missing ones when run
# as root.
set -eu
need=(g++ cmake ninja-build pkg-config libncurses-dev libchafa-dev libglib2.0-dev libpng-dev
      googletest libgtest-dev libbenchmark-dev tmux kbd console-data clang-format
      libcli11-dev nlohmann-json3-dev libcairo2-dev fonts-dejavu-core poppler-utils "$@")
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "KESTRA needs these Debian packages. Run:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
