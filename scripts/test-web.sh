#!/usr/bin/env bash
# Builds the browser playground (the wasm preset) and the native tool it is compared with
# (build/webref), then runs the browser tests in headless chromium. Screenshots of every
# effect are left in build/wasm/test-artefacts.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

if [[ ! -d web/node_modules/playwright-core ]]; then
  echo "test-web: web/node_modules lacks playwright-core: run scripts/setup-machine.sh" >&2
  exit 1
fi

cmake --preset wasm
cmake --build --preset wasm --parallel "$jobs"
cmake -S . -B build/webref -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/webref --target tessera_cli tessera_module --parallel "$jobs"

TESSERA_TOOL=build/webref/bin/tessera TESSERA_WEB_SITE=build/wasm/site node --test web/tests/
