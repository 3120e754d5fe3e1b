#!/bin/sh
# Times a complete NUR14B run as a whole process against a floor: a minimal
# C program that does the same durable work: reads the configuration and
# writes each of the three files to a temporary, flushes it and renames it.
# Run by hand; not part of the test command.
#
# Usage: bench/run.sh [--cxx-runtime=static|shared] [RUNS]
#   RUNS        runs of each, default 1000, at least 500
#   --cxx-runtime=static   the C++ runtime linked into NUR14B, as the
#               programs are built by default (-static-libstdc++ -static-libgcc)
#   --cxx-runtime=shared   libstdc++ and libgcc_s loaded at start-up
#               (-DNUMBRELLA_STATIC_CXX_RUNTIME=OFF)
#   LDFLAGS=... is added to NUR14B's link, e.g. LDFLAGS='-static' bench/run.sh
# Needs: cmake, g++, cc. Prints both medians, their ratio and the peak
# resident set of each. Goal: ratio <= 1.10, peak RSS <= 1.25 x the floor's.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bench/run.sh [--cxx-runtime=static|shared] [RUNS]"
runtime=static
case ${1:-} in
  --cxx-runtime=static | --cxx-runtime=shared) runtime=${1#--cxx-runtime=}; shift ;;
  -*) echo "$usage"; exit 2 ;;
esac
[ $# -le 1 ] || { echo "$usage"; exit 2; }
runs=${1:-1000}
case $runs in '' | *[!0-9]*) echo "$usage"; exit 2 ;; esac
[ "$runs" -ge 500 ] || { echo "use at least 500 runs"; exit 2; }
static_runtime=ON
[ "$runtime" = static ] || static_runtime=OFF
build=$top/build/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Always configured afresh, so the link of an earlier call does not linger.
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
         "-DNUMBRELLA_STATIC_CXX_RUNTIME=$static_runtime" "-DCMAKE_EXE_LINKER_FLAGS=${LDFLAGS:-}" &&
       cmake --build "$build" --target NUR14B -j "$(nproc 2>/dev/null || echo 2)"; } \
     >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi
cc -O2 -Wall -o "$build/floor" "$top/bench/floor.c"
cc -O2 -Wall -o "$build/runner" "$top/bench/runner.c"
mkdir "$work/nur14b" "$work/floor"

# The generator does its whole job: winning line on, pause line on, BBS type 3.
cp "$top/demo/WIN.DAT" "$work/nur14b/"
printf 'lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nY\r\n3\r\nY\r\n' >"$work/nur14b/NUR14B.CFG"
(cd "$work/nur14b" && "$build/generator/NUR14B" >/dev/null)
cp "$work/nur14b/NUR14B.CFG" "$work/floor/"
sizes=""
for f in lucky.ans lucky.asc lucky.rip; do
  sizes="$sizes $f $(wc -c <"$work/nur14b/$f")"
done

# shellcheck disable=SC2086
result=$("$build/runner" "$runs" "$work/nur14b" "$build/generator/NUR14B" -- \
  "$work/floor" "$build/floor" $sizes)
echo "$result" | awk -v runs="$runs" -v sizes="$sizes" -v runtime="$runtime" -v ldflags="${LDFLAGS:-}" '
  $1 == "a" { gen = $2; genrss = $3 }
  $1 == "b" { flo = $2; florss = $3 }
  END {
    printf "runs of each, alternating: %d; files:%s bytes\n", runs, sizes
    printf "NUR14B linked with the C++ runtime %s%s%s\n", runtime, ldflags != "" ? ", LDFLAGS " : "", ldflags
    printf "NUR14B  median %7.1f us   peak RSS %5d KiB (%.2f MiB)\n", gen, genrss, genrss / 1024
    printf "floor   median %7.1f us   peak RSS %5d KiB (%.2f MiB)\n", flo, florss, florss / 1024
    printf "ratio   %.2f  (goal <= 1.10)\n", gen / flo
    printf "RSS     %.2f x the floor (goal <= 1.25)\n", genrss / florss
  }'
