#!/bin/sh
# Runs Win32 programs under wine, quiet and headless, in a prefix of the build's own.
#
#   wine-run.sh PREFIX PROGRAM [ARGS...]   run one program (CTest's emulator)
#   wine-run.sh PREFIX --start             start the wine session for a test run
#   wine-run.sh PREFIX --stop              end it
#
# The prefix belongs to one build folder, so builds never share or disturb ~/.wine.
# wine builds a missing prefix on first use; tests start in parallel, so the first
# caller builds it under a lock while the others wait, instead of racing.
#
# The first wine program of a session starts wine's own background processes, which
# inherit its standard output: CTest would then wait for them to quit before it saw
# that test end. --start launches them detached from any test's output and keeps the
# session alive while tests come and go; it ends by itself session_linger_seconds
# after the last program, or at once with --stop.
set -eu

# Seconds the session outlives its last program: bridges the gaps between tests, and
# bounds how long a session lingers when a run is cut short before --stop.
session_linger_seconds=15

prefix=$1
shift
case $prefix in
  /*) ;;
  *) prefix=$PWD/$prefix ;;
esac

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No X: nothing may try to open a window (CI runs headless, as root).
export DISPLAY=
unset WAYLAND_DISPLAY
# Without these wine offers to install its .NET and HTML runtimes, which we never use.
export WINEDLLOVERRIDES="mscoree,mshtml="

ensure_prefix() {
  ready="$prefix/.tessera-ready"
  [ -e "$ready" ] && return 0
  mkdir -p "$prefix"
  (
    flock 9
    if [ ! -e "$ready" ]; then
      if ! wineboot --init >"$prefix.log" 2>&1 </dev/null; then
        echo "wine-run.sh: could not create the wine prefix $prefix:" >&2
        cat "$prefix.log" >&2
        exit 1
      fi
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
}

case ${1:-} in
  --start)
    mkdir -p "$prefix"
    # Fails harmlessly when a server already runs for this prefix.
    wineserver -p"$session_linger_seconds" </dev/null >/dev/null 2>&1 || true
    ensure_prefix
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  --stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  "")
    echo "usage: wine-run.sh PREFIX PROGRAM [ARGS...] | --start | --stop" >&2
    exit 2
    ;;
  *)
    ensure_prefix
    exec wine "$@"
    ;;
esac
