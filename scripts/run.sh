#!/usr/bin/env bash
# Sets up, builds and starts Tessivo on the default data file (extra arguments go to the program).
# The program lives in the notification area, so it is started apart from this terminal, which
# may then be closed; its output goes to build/tessivo.log. TESSIVO_FOREGROUND=1 keeps it in the
# terminal instead (closing the terminal then ends it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/src/shell/tessivo"
# Ending the running copy needs no set-up and no build: the program already built hands the
# switch to it. The switch counts only as the one argument, in any case, as the program reads it.
if [ $# -eq 1 ] && [[ "${1,,}" =~ ^(-|--|/)quit$ ]]; then
  if [ -x "$program" ]; then
    exec "$program" "$1"
  fi
  echo "Tessivo is not built in $root/build, so no copy of it runs from there." >&2
  exit 0
fi
bash "$root/scripts/setup.sh"
source "$root/scripts/buildenv.sh"
build="$root/build"
announce_first_build "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j "$jobs"
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ "${TESSIVO_FOREGROUND:-0}" = 1 ]; then
  exec "$program" "$@"
fi
log="$build/tessivo.log"
# A session of its own: the terminal's hang-up on closing does not reach it. Appended, so that
# a second start does not cut into the output of the copy that already runs.
echo "== $(date '+%F %T') $program $*" >>"$log"
from=$(($(stat -c %s "$log") + 1))
setsid "$program" "$@" >>"$log" 2>&1 </dev/null &
pid=$!
sleep 1
if kill -0 "$pid" 2>/dev/null; then
  echo "Tessivo runs (process $pid) and lives in the notification area; this terminal may be closed."
  echo "Its output goes to $log. 'bash scripts/run.sh -quit' ends it."
  exit 0
fi
rc=0
wait "$pid" || rc=$?
if [ "$rc" -ne 0 ]; then
  tail -c "+$from" "$log" >&2
  echo "Tessivo ended at once with exit code $rc (its output is above and in $log)." >&2
  exit "$rc"
fi
echo "Tessivo ended at once: a copy that already runs took the request, or there was nothing to do."
