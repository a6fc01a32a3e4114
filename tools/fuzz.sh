#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time, at most four at a time (the machine is
# shared), each from its seed corpus (tests/fuzz/corpus/<target>), its kept regression inputs and a growing
# working corpus kept in the build folder. A crash, hang or sanitizer report leaves its input in <build>/work/<target>/artifacts/ and makes the run
# fail; keep it as a regression case in tests/fuzz/regressions/<target>/ once the fault is fixed.
set -uo pipefail
build=$(realpath "${1:-build-fuzz}")
seconds=${2:-60}
root=$(realpath "$(dirname "$0")/..")
parallel=4
status=0
targets=()
for exe in "$build"/fuzz_*; do
    [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
done
start() {
    local t=$1 exe="$build/fuzz_$1"
    work="$build/work/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    seeds=""
    for d in "$root/tests/fuzz/corpus/$t" "$root/tests/fuzz/regressions/$t"; do
        [ -d "$d" ] && seeds="$seeds $d"
    done
    # Inputs up to 4 KB: short lines still reach a second page and the 500-line limit, and each input stays
    # cheap (the kept seeds beyond it are replayed whole by make test).
    "$exe" -max_len=4096 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" $seeds >"$work/log" 2>&1
}
report() {
    local t=$1 rc=$2
    log="$build/work/$t/log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    if [ $rc -eq 0 ]; then
        printf '%-14s %11s executions, %7s a second, no crash\n' "$t" "${runs:-?}" "${rate:-?}"
    else
        status=1
        printf '%-14s FAILED (exit %d), see %s\n' "$t" "$rc" "$log"
        grep -E 'ERROR|SUMMARY|fuzz check|runtime error|Test unit written' "$log" | head -5 | sed 's/^/    /'
    fi
}
# Batches of four, each reported in order; a failure does not stop the batches after it.
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
    pids=()
    batch=("${targets[@]:i:parallel}")
    for t in "${batch[@]}"; do
        start "$t" &
        pids+=($!)
    done
    for j in "${!pids[@]}"; do
        wait "${pids[$j]}"
        rc=$?
        report "${batch[$j]}" "$rc"
    done
done
exit $status
