#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time, all at once, each from its seed corpus
# (tests/fuzz/corpus/<target>), its kept regression inputs and a growing working corpus kept in the build
# folder. A crash, hang or sanitizer report leaves its input in <build>/work/<target>/artifacts/ and makes the run
# fail; keep it as a regression case in tests/fuzz/regressions/<target>/ once the fault is fixed.
set -uo pipefail
build=$(realpath "${1:-build-fuzz}")
seconds=${2:-60}
root=$(realpath "$(dirname "$0")/..")
status=0
pids=()
names=()
for exe in "$build"/fuzz_*; do
    [ -x "$exe" ] || continue
    t=${exe##*/fuzz_}
    work="$build/work/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    seeds=""
    for d in "$root/tests/fuzz/corpus/$t" "$root/tests/fuzz/regressions/$t"; do
        [ -d "$d" ] && seeds="$seeds $d"
    done
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" $seeds >"$work/log" 2>&1 &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}"
    rc=$?
    t=${names[$i]}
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
done
exit $status
