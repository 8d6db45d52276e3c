#!/usr/bin/env bash
# Compares every output of two builds byte for byte: each view with and without filters,
# the clipboard texts, the design check, the save and the workbook (every part but its
# creation time), on the sample and on generated projects.
#
#   bash scripts/compare-outputs.sh BASE_BUILD NEW_BUILD [SIZES...]
#
# BASE_BUILD and NEW_BUILD are build folders holding vantrel-cli (and bench/vantrel_bench
# for the generated projects). SIZES defaults to "1000 10000 100000"; 0 leaves generated
# projects out; a size ending in s ("100000s") generates with --short-lists (every list
# position below 10). Extra project files can be given in COMPARE_PROJECTS (space-separated).
# Prints one line per difference and exits 1 when any output differs.
set -uo pipefail
cd "$(dirname "$0")/.."
base=$(cd "$1" && pwd); new=$(cd "$2" && pwd); shift 2
sizes=("$@"); ((${#sizes[@]})) || sizes=(1000 10000 100000)
work=$(mktemp -d); [ -n "${COMPARE_KEEP:-}" ] && echo "outputs in $work"; [ -n "${COMPARE_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

projects=("$PWD/examples/sample.kdt")
for n in "${sizes[@]}"; do
    [ "$n" = 0 ] && continue
    if [ "${n%s}" != "$n" ]; then
        "$new/bench/vantrel_bench" --write-project "${n%s}" "$work/short${n%s}.kdt" --short-lists >/dev/null
        projects+=("$work/short${n%s}.kdt")
        continue
    fi
    "$new/bench/vantrel_bench" --write-project "$n" "$work/gen$n.kdt" >/dev/null
    projects+=("$work/gen$n.kdt")
done
for p in ${COMPARE_PROJECTS:-}; do projects+=("$(realpath "$p")"); done

status=0
run() {  # run NAME ARGS...: both builds, then compare stdout, stderr and exit status
    local name=$1; shift
    for side in base new; do
        local cli=$base/vantrel-cli; [ $side = new ] && cli=$new/vantrel-cli
        local args=("${@//@OUT@/$work/$side-$name.out}")
        "$cli" "${args[@]}" >"$work/$side-$name.stdout" 2>"$work/$side-$name.stderr"
        echo $? >"$work/$side-$name.rc"
    done
    for f in stdout stderr rc; do
        cmp -s "$work/base-$name.$f" "$work/new-$name.$f" || { echo "differs: $name ($f)"; status=1; }
    done
}

for p in "${projects[@]}"; do
    tag=$(basename "$p" .kdt)
    for v in registry pickup type place panel circuit; do
        run "$tag-show-$v" show "$v" "$p"
    done
    run "$tag-show-type-denki" show type --load-type 電灯 "$p"
    run "$tag-show-type-power" show type --load-type 動力 "$p"
    div=$("$base/vantrel-cli" show pickup "$p" 2>/dev/null | awk -F'\t' 'NR==2{print $14}')
    [ -n "$div" ] && run "$tag-show-pickup-div" show pickup --division "$div" "$p"
    [ -n "$div" ] && run "$tag-show-type-div" show type --division "$div" "$p"
    for v in pickup type place panel circuit; do
        run "$tag-copy-$v" copy "$v" --all "$p"
        run "$tag-copy-$v-rows" copy "$v" --rows 2-5 "$p"
    done
    run "$tag-check" check "$p"
    run "$tag-save" save "$p" @OUT@
    cmp -s "$work/base-$tag-save.out" "$work/new-$tag-save.out" || { echo "differs: $tag save bytes"; status=1; }
    run "$tag-export" export "$p" @OUT@
    for side in base new; do
        mkdir -p "$work/$side-$tag-xlsx"
        (cd "$work/$side-$tag-xlsx" && unzip -qo "$work/$side-$tag-export.out" && rm -f docProps/core.xml)
    done
    diff -rq "$work/base-$tag-xlsx" "$work/new-$tag-xlsx" >/dev/null ||
        { echo "differs: $tag workbook"; status=1; }
    [ -n "${COMPARE_KEEP:-}" ] || rm -rf "$work"/base-"$tag"-* "$work"/new-"$tag"-*
    echo "compared: $tag"
done
exit $status
