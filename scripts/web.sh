#!/usr/bin/env bash
# Builds the browser playground (the wasm preset) and serves it on localhost:
#   scripts/web.sh [PORT]      (default 8080; prints the URL, Ctrl-C stops it)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

cmake --preset wasm >/dev/null
cmake --build --preset wasm --parallel "$(nproc)"
exec node web/serve.mjs build/wasm/site "${1:-8080}"
