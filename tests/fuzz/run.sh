#!/bin/sh
# Usage: run.sh BUILD SECONDS
# For each fuzz target: replays every saved crash case (crashes/<target>/), then fuzzes for SECONDS from the seed
# corpus and prints the number of runs. New inputs go to BUILD/corpus, crashes found to BUILD/artifacts: save a
# crash case in crashes/<target>/ once the reader is fixed.
set -u
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in note rtf vcard ical multistatus; do
    program=$build/fuzz_$target
    replayed=0
    for case in $(find "$here/crashes/$target" -type f ! -name '.gitkeep' | sort); do
        if ! "$program" "$case" >"$build/replay_$target.log" 2>&1; then
            cat "$build/replay_$target.log"
            echo "fuzz_$target: saved case $case fails"
            status=1
        fi
        replayed=$((replayed + 1))
    done
    echo "fuzz_$target: replayed $replayed saved crash cases"

    mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
    log=$build/fuzz_$target.log
    if ! "$program" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target/" "$build/corpus/$target" "$here/seeds/$target" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz_$target: FAILED, the input is in $build/artifacts/$target/"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-0} runs in $seconds s"
done
exit $status
