#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs them.
#
#   scripts/fuzz.sh --smoke             each target for 60 s on its seeds (CI)
#   scripts/fuzz.sh --time 3600 project one target for an hour, growing build-fuzz/corpus/
#   scripts/fuzz.sh --build             only build
#
# Targets: project (project file reader, views, clipboard, save and read-back) and registry
# (standard registry file reader). Each run first replays fuzz/regressions/<target>/ (inputs that
# once failed, kept there once their fault is fixed; the folder exists from the first one), then
# fuzzes from the seeds (tests/data, examples, data) plus the corpus kept from earlier runs.
# Crashes are written to build-fuzz/crashes/<target>/. Extra libFuzzer flags go after "--";
# "-- -max_len=4096" runs several times faster than the sample project's 18 KB allow.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh

seconds=60
smoke=0
build_only=0
targets=()
extra=()
while (($#)); do
  case "$1" in
    --smoke) smoke=1 ;;
    --time) seconds="$2"; shift ;;
    --build) build_only=1 ;;
    --) shift; extra=("$@"); break ;;
    project|registry) targets+=("$1") ;;
    *) echo "usage: $0 [--smoke | --time SECONDS | --build] [project] [registry] [-- libFuzzer flags]" >&2; exit 2 ;;
  esac
  shift
done
((${#targets[@]})) || targets=(project registry)

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON \
    -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_project_reader fuzz_registry_reader -j2
((build_only)) && exit 0

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for t in "${targets[@]}"; do
  bin="$root/$build/fuzz/fuzz_${t}_reader"
  seeds="$root/$build/seeds/$t"
  crashes="$root/$build/crashes/$t"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$crashes"
  # Every project and registry file the repository holds seeds both readers.
  find tests/data examples data -type f \( -name '*.kdt' -o -name '*.qmr' \) -exec cp -t "$seeds" {} +
  [ -d fuzz/regressions ] && find fuzz/regressions -type f -exec cp -t "$seeds" {} +
  if [ -d "fuzz/regressions/$t" ] && [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
    echo "== $t: regressions"
    "$bin" fuzz/regressions/"$t"/* || status=1
  fi
  if ((smoke)); then
    # A throw-away corpus: CI starts from the seeds alone and keeps nothing.
    corpus=$(mktemp -d)
  else
    corpus="$root/$build/corpus/$t"
    mkdir -p "$corpus"
  fi
  echo "== $t: fuzzing for ${seconds} s"
  (cd "$crashes" && "$bin" "$corpus" "$seeds" -dict="$root/fuzz/kdt.dict" -max_total_time="$seconds" \
    -rss_limit_mb=4096 -print_final_stats=1 ${extra[@]+"${extra[@]}"}) || status=1
  ((smoke)) && rm -rf "$corpus"
done
exit $status
