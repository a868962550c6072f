#!/bin/sh
# Runs the two fuzz targets of the clang build in FOLDER: every seed of
# tests/fuzz/corpus once, then SECONDS of fuzzing each (JOBS processes each)
# on a copy of the seeds in FOLDER/fuzz/, so that the source tree is left
# as it is. New inputs stay in FOLDER/fuzz/corpus/, crashes and reports in
# FOLDER/fuzz/artifacts/. Exits 1 when either target met one.
#   tests/fuzz/run.sh FOLDER [SECONDS [JOBS]]
set -u
build=$1
seconds=${2:-60}
jobs=${3:-1}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
passed=0
failed=0
for target in reg_import loaders; do
    fuzzer=$build/bin/${target}_fuzz
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target/
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    cp "$seeds/$target"/* "$corpus"/
    fork=
    [ "$jobs" -gt 1 ] && fork=-fork=$jobs
    echo "== $target: every seed once, then ${seconds}s of fuzzing"
    if "$fuzzer" -artifact_prefix="$artifacts" "$seeds/$target"/* &&
       "$fuzzer" $fork -max_total_time="$seconds" -timeout=30 -dict="$seeds/$target.dict" \
                 -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus"; then
        passed=$((passed + 1))
    else
        echo "== $target: a crash or a report; the input is in $artifacts"
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
