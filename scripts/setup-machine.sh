#!/usr/bin/env bash
# Installs, from Debian's packages, what this machine lacks for every build and test:
# the native toolchain and libraries (with the benchmark's peer libraries and its charts'
# plotting library), the mingw-w64 i686 cross toolchain, and wine
# (32-bit, for the Win32 tests), emscripten and chromium for the browser playground; then,
# from the npm registry, the browser tests' driver (web/package-lock.json). Quick and silent
# when everything is there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake g++
  googletest libgtest-dev libbenchmark-dev
  libpixman-1-dev libopencv-imgproc-dev python3-matplotlib
  libpng-dev zlib1g-dev libstb-dev libgif-dev libimagequant-dev libwebp-dev pkg-config
  g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine wine32:i386
  emscripten chromium
  clang libclang-rt-14-dev llvm-14 jq valgrind
)

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
# A node from elsewhere may bring its own npm; Debian's comes apart from its nodejs.
command -v npm >/dev/null || missing+=(npm)

install_web_packages() {
  if [[ ! -d $root/web/node_modules/playwright-core ]]; then
    echo "setup-machine: installing the browser tests' npm packages"
    (cd "$root/web" && npm ci --no-audit --no-fund)
  fi
}

need_i386=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=true
fi

if [[ ${#missing[@]} -eq 0 && $need_i386 == false ]]; then
  echo "setup-machine: every package is installed"
  install_web_packages
  exit 0
fi

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q)

if [[ $need_i386 == true ]]; then
  echo "setup-machine: adding the i386 architecture (for 32-bit wine)"
  as_root dpkg --add-architecture i386
fi

echo "setup-machine: installing ${missing[*]}"
as_root "${apt[@]}" update
as_root "${apt[@]}" install "${missing[@]}"
install_web_packages
