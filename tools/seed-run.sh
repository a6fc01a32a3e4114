#!/usr/bin/env bash
# Lays out the working folder of `make run`: installation files and sample data, never over the user's own files.
set -eu
dir=$1
src=$(cd "$(dirname "$0")/.." && pwd)/share/kestra
mkdir -p "$dir"
cp -rn "$src"/. "$dir"/ 2>/dev/null || true
if [ -d "$src/samples" ]; then cp -n "$src"/samples/* "$dir"/ 2>/dev/null || true; fi
