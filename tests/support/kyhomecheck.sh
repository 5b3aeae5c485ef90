#!/bin/sh
# Proves that a test or benchmark program leaves the user's home and settings folder alone: it is
# started as a user would start it by hand, with HOME and XDG_CONFIG_HOME naming an empty folder
# (and outside the suite's test home), and that folder must still be empty when it ends.
#
#   kyhomecheck.sh run <program> [arguments...]   runs one program so; its status, or 1 when it
#                                                 wrote into the folder
#   kyhomecheck.sh list <folder>...               runs every program of the folders with the flag
#                                                 that lists its cases (benchmarks: bench_*)
set -u

run_one() {
    given=$(mktemp -d "${TMPDIR:-/tmp}/kyhomecheck-XXXXXX") || exit 1
    env -u KY_TEST_HOME HOME="$given" XDG_CONFIG_HOME="$given" "$@" </dev/null
    status=$?
    if [ -n "$(ls -A "$given")" ]; then
        echo "${label:-$1} wrote into the home and settings folder it was given:"
        (cd "$given" && find . -mindepth 1 | sed 's/^/    /')
        status=1
    fi
    rm -rf "$given"
    return $status
}

case "${1:-}" in
run)
    shift
    run_one "$@"
    exit $?
    ;;
list)
    shift
    failed=0
    for folder in "$@"; do
        for program in "$folder"/*; do
            [ -f "$program" ] && [ -x "$program" ] || continue
            case $(basename "$program") in
            bench_*) flag=--benchmark_list_tests ;;
            *) flag=--gtest_list_tests ;;
            esac
            # A helper program that knows no list flag runs as it would for its tests; it ends
            # when its standard input closes or within the minute.
            label=$program
            output=$(run_one timeout -k 5 60 "$program" "$flag" 2>&1)
            if echo "$output" | grep -q "wrote into the home and settings folder"; then
                echo "$output" | grep -A50 "wrote into the home and settings folder"
                failed=1
            fi
            checked=$((${checked:-0} + 1))
        done
    done
    echo "checked ${checked:-0} programs"
    [ "${checked:-0}" -gt 0 ] || failed=1
    exit $failed
    ;;
*)
    echo "usage: kyhomecheck.sh run <program> [arguments...] | list <folder>..." >&2
    exit 2
    ;;
esac
