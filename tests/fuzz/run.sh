#!/bin/sh
# Runs the two fuzz targets of the clang build in FOLDER: every seed of
# tests/fuzz/corpus once, then SECONDS of fuzzing each (JOBS processes each)
# on a copy of the seeds in FOLDER/fuzz/, so that the source tree is left
# as it is. New inputs stay in FOLDER/fuzz/corpus/, crashes and reports in
# FOLDER/fuzz/artifacts/, the logs of parallel runs in FOLDER/fuzz/logs/.
# Exits 1 when either target met one.
#   tests/fuzz/run.sh FOLDER [SECONDS [JOBS]]
set -u
build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${3:-1}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
passed=0
failed=0
for target in reg_import loaders; do
    fuzzer=$build/bin/${target}_fuzz
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target/
    logs=$build/fuzz/logs/$target
    rm -rf "$corpus" "$artifacts" "$logs"
    mkdir -p "$corpus" "$artifacts" "$logs"
    cp "$seeds/$target"/* "$corpus"/
    echo "== $target: every seed once, then ${seconds}s of fuzzing"
    options="-max_total_time=$seconds -timeout=30 -dict=$seeds/$target.dict -artifact_prefix=$artifacts"
    if "$fuzzer" -artifact_prefix="$artifacts" "$seeds/$target"/*; then
        if [ "$jobs" -gt 1 ]; then
            # Each process writes its log into the folder it starts in, and
            # the log is printed when the process ends.
            (cd "$logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" $options "$corpus")
            ok=$?
        else
            "$fuzzer" $options -print_final_stats=1 "$corpus"
            ok=$?
        fi
    else
        ok=1
    fi
    if [ "$ok" -eq 0 ]; then
        passed=$((passed + 1))
    else
        echo "== $target: a crash or a report; the input is in $artifacts"
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
