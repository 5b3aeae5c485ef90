#!/bin/sh
# Proves that a test or benchmark program leaves the user's home and settings folder alone: it is
# started as a user would start it by hand, with HOME and XDG_CONFIG_HOME naming an empty folder
# (and outside the suite's test home), and that folder must still be empty when it ends.
#
#   kyhomecheck.sh run <program> [arguments...]   runs one program so; its status, or 1 when it
#                                                 wrote into the folder
#   kyhomecheck.sh list <folder>...               runs every program of the folders with the flag
#                                                 that lists its cases (benchmarks: bench_*)
#   kyhomecheck.sh list-one <program>             one program of such a list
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
list-one)
    # One program of a list run: with the flag that lists its cases (benchmarks: bench_*).
    program=$2
    case $(basename "$program") in
    bench_*) flag=--benchmark_list_tests ;;
    *) flag=--gtest_list_tests ;;
    esac
    # A helper program that knows no list flag runs as it would for its tests; it ends when its
    # standard input closes or within the minute.
    label=$program
    output=$(run_one timeout -k 5 60 "$program" "$flag" 2>&1)
    if echo "$output" | grep -q "wrote into the home and settings folder"; then
        echo "$output" | grep -A50 "wrote into the home and settings folder"
        exit 1
    fi
    exit 0
    ;;
list)
    shift
    programs=$(for folder in "$@"; do
        for program in "$folder"/*; do
            [ -f "$program" ] && [ -x "$program" ] && echo "$program"
        done
    done)
    checked=$(echo "$programs" | grep -c .)
    echo "checking $checked programs"
    [ "$checked" -gt 0 ] || exit 1
    # Four at a time: most of each run is the program's start.
    echo "$programs" | xargs -P 4 -n 1 sh "$0" list-one
    exit $?
    ;;
*)
    echo "usage: kyhomecheck.sh run <program> [arguments...] | list <folder>..." >&2
    exit 2
    ;;
esac
