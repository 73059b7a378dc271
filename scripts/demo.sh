#!/usr/bin/env bash
# Installs what the machine lacks, builds the native preset's tool (and the module it
# loads) when needed, then draws the effect gallery: scripts/demo.sh [DIR] (default
# build/demo). The tool's last line says where the index page is.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:-$root/build/demo}

"$root/scripts/setup-machine.sh"
cd "$root"
if [[ ! -f build/native/CMakeCache.txt ]]; then
  cmake --preset native
fi
cmake --build --preset native --target tessera_cli --parallel "$(nproc)"

build/native/bin/tessera demo "$folder"
