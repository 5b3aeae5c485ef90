# Shared by run.sh and test.sh: installs the missing Debian packages and builds the tree.
# Sourced, not run.

ky_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ky_build_dir=${KY_BUILD_DIR:-$ky_root/build}

ky_install_packages() {
    local wanted missing=() pkg
    wanted=$(grep -vE '^\s*(#|$)' "$ky_root/tools/packages.txt")
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ky_build() {
    local jobs started
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ ! -f "$ky_build_dir/build.ninja" ]; then
        started=$(date +%s)
        cmake -S "$ky_root" -B "$ky_build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${KY_BUILD_TYPE:-Release}"
        echo "setup.sh: configuring took $(( $(date +%s) - started )) s"
    fi
    started=$(date +%s)
    cmake --build "$ky_build_dir" -j "$jobs"
    echo "setup.sh: building took $(( $(date +%s) - started )) s on $jobs cores"
}

# Names every test that the log of a ctest run with --repeat until-pass shows failing and then
# passing: a test that fails by turns, whose retry hid it.
ky_report_retried() {
    local log=$1 retried
    [ -f "$log" ] || return 0
    retried=$(awk '
        /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); name = $0; next }
        /^Test Failed\./ { failed[name] = 1; next }
        /^Test Passed\./ { if (name in failed) print name; next }
    ' "$log" | sort -u)
    if [ -n "$retried" ]; then
        echo "Passed only on their retry ($(echo "$retried" | wc -l)):"
        echo "$retried" | sed 's/^/    /'
    else
        echo "No test needed its retry."
    fi
}
