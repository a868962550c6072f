#!/bin/sh
# Runs the two fuzz targets of the clang build in FOLDER side by side: each
# runs every seed of tests/fuzz/corpus once, then SECONDS of fuzzing (JOBS
# processes each) on a copy of the seeds in FOLDER/fuzz/, so that the source
# tree is left as it is. Each target's output goes to FOLDER/fuzz/TARGET.log,
# of which its figures are shown when both are done (all of it when the
# target failed). New inputs stay in FOLDER/fuzz/corpus/, crashes and reports in
# FOLDER/fuzz/artifacts/, the logs of parallel runs in FOLDER/fuzz/logs/.
# Exits 1 when either target met one.
#   tests/fuzz/run.sh FOLDER [SECONDS [JOBS]]
set -u
build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${3:-1}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
targets="reg_import loaders"

# One target, start to end; its exit status says whether it met a crash.
fuzz() {
    target=$1
    fuzzer=$build/bin/${target}_fuzz
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target/
    logs=$build/fuzz/logs/$target
    rm -rf "$corpus" "$artifacts" "$logs"
    mkdir -p "$corpus" "$artifacts" "$logs"
    cp "$seeds/$target"/* "$corpus"/
    echo "== $target: every seed once, then ${seconds}s of fuzzing"
    "$fuzzer" -artifact_prefix="$artifacts" "$seeds/$target"/* || return 1
    if [ "$jobs" -gt 1 ]; then
        # Each process writes its log into the folder it starts in, and
        # the log is printed when the process ends.
        (cd "$logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -timeout=30 \
            -dict="$seeds/$target.dict" -artifact_prefix="$artifacts" "$corpus")
    else
        "$fuzzer" -max_total_time="$seconds" -timeout=30 -dict="$seeds/$target.dict" -artifact_prefix="$artifacts" \
            -print_final_stats=1 "$corpus"
    fi
}

mkdir -p "$build/fuzz"
for target in $targets; do
    rm -f "$build/fuzz/$target.status"
    echo "== $target: fuzzing for ${seconds}s beside the other target; output in $build/fuzz/$target.log"
    (fuzz "$target" >"$build/fuzz/$target.log" 2>&1; echo $? >"$build/fuzz/$target.status") &
done
wait

passed=0
failed=0
for target in $targets; do
    log=$build/fuzz/$target.log
    if [ "$(cat "$build/fuzz/$target.status" 2>/dev/null)" = 0 ]; then
        echo "== $target: passed; from $log:"
        grep -E '^(Done [0-9]+ runs|stat::)' "$log" || tail -n 5 "$log"
        passed=$((passed + 1))
    else
        cat "$log"
        echo "== $target: a crash or a report; the input is in $build/fuzz/artifacts/$target/"
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
