#!/usr/bin/env bash
# Builds the Debian package from the build tree given, installs it with apt-get, checks that the
# installed program answers --version and starts on the offscreen platform, that its desktop entry
# and AppStream data validate, then removes it and whatever it brought in, and checks that nothing
# of it is left. Needs root; otherwise it exits 77, which the test suite reports as skipped.
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
    echo "Not root: installing the package needs root."
    exit 77
fi

source scripts/packages.sh
install_missing "the package's checks" desktop-file-utils appstream dpkg-dev file sqlite3
if [[ -z ${NOTARY_TEST_PRINTER:-} ]]; then
    echo "No printer queue of the tests' own to print on: scripts/test.sh sets them up." >&2
    exit 1
fi

if dpkg-query -W -f='${Status}' notary-polis 2>/dev/null | grep -q 'install ok installed'; then
    echo "notary-polis is installed already; this test installs and removes it itself." >&2
    exit 1
fi

(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/notary-polis_${version}_amd64.deb"
[[ -f "$deb" ]] || { echo "no package at $deb" >&2; exit 1; }
echo "Built $(basename "$deb"):"
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Homepage Depends \
    Recommends

# apt-get install as it would run on a machine where none of what the program loads at run time
# is installed, without changing this machine's packages: simulated against a copy of the package
# state without them.
bare_status=$(mktemp)
before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$bare_status" "$before" "$after"' EXIT
awk -v RS= -v ORS='\n\n' \
    '!($1 == "Package:" && $2 ~ /^(libqt6sql6-sqlite|libqt6sql6-psql|qt6-translations-l10n)$/)' \
    /var/lib/dpkg/status >"$bare_status"
simulate_install() {
    apt-get -s -o Dir::State::status="$bare_status" "$@" install "$deb" | awk '$1 == "Inst" {print $2}'
}
bare_install=$(simulate_install --no-install-recommends)
full_install=$(simulate_install)

installed() { dpkg-query -W -f='${Package}\n' | sort; }
installed >"$before"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed >"$after"
brought=$(comm -13 "$before" "$after")
files=$(dpkg -L notary-polis)
failed=0
not() { ! "$@"; }
# check WHAT COMMAND...: runs the command and reports WHAT.
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failed=1; fi
}

brings() { grep -qx "$2" <<<"$1"; }
check "an install without recommendations brings the SQLite driver" brings "$bare_install" libqt6sql6-sqlite
check "an install without recommendations leaves the PostgreSQL driver" \
    not brings "$bare_install" libqt6sql6-psql
check "an install with recommendations brings the PostgreSQL driver" brings "$full_install" libqt6sql6-psql
check "an install with recommendations brings Qt's translations" \
    brings "$full_install" qt6-translations-l10n
# Everything the package's dependencies bring, all the way down: OpenCV's core libraries and
# AprilTag, not OpenCV's contrib or GUI modules that would bring Qt 5 and VTK.
closure=$(dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' |
    grep -v '^$' | xargs apt-cache depends --recurse --no-recommends --no-suggests \
    --no-conflicts --no-breaks --no-replaces --no-enhances | grep -v '^ ' | sort -u)
check "its dependencies bring OpenCV's image processing" brings "$closure" libopencv-imgproc406
check "its dependencies bring no Qt 5" not grep -Eq '^(libqt5|qt5-)' <<<"$closure"
check "its dependencies bring no VTK" not grep -Eiq 'vtk' <<<"$closure"
check "installed as /usr/bin/notary-polis" test "$(command -v notary-polis)" = /usr/bin/notary-polis
check "--version answers ${version}" test "$(notary-polis --version)" = "notary-polis ${version}"
# The installed program as an operator starts it, in a home of its own ($home), on the offscreen
# platform; its register is the default one in that home. What comes before the program (variables,
# a timeout) is given as arguments.
run_installed() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$@" \
        notary-polis --home
}
# Started, it runs until it is stopped.
started() {
    local status=0
    home=$(mktemp -d)
    run_installed timeout 5 >/dev/null 2>&1 || status=$?
    rm -rf "$home"
    [[ $status -eq 124 ]]
}
# It records a printed policy into its default register. The operator's keystrokes and clicks come
# from the tests' own Qt plugin (tests/package), loaded into it at start; the page goes to one of
# the tests' printer queues.
records_a_policy() {
    local status=0 count=0
    home=$(mktemp -d)
    run_installed QT_PLUGIN_PATH="$build/tests/plugins" QT_QPA_GENERIC_PLUGINS=notary_operator \
        PRINTER="${NOTARY_TEST_PRINTER}600" timeout 60 || status=$?
    local register="$home/.local/share/notary-polis/register.sqlite"
    if [[ -f $register ]]; then
        count=$(sqlite3 "$register" \
            "SELECT COUNT(*) FROM policies WHERE notary_name = 'Package Test Notary'")
    fi
    rm -rf "$home"
    echo "exit status $status, $count policy recorded"
    [[ $status -eq 0 && $count -eq 1 ]]
}
check "starts on the offscreen platform" started
check "records a printed policy into its default register" records_a_policy
check "the desktop entry validates" desktop-file-validate /usr/share/applications/com.example.NotaryPolis.desktop
check "the AppStream data validates" appstreamcli validate --no-net /usr/share/metainfo/com.example.NotaryPolis.metainfo.xml
for size in 16 48 256; do
    check "icon at ${size} pixels" test -f "/usr/share/icons/hicolor/${size}x${size}/apps/com.example.NotaryPolis.png"
done

# shellcheck disable=SC2086 # one package a word
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $brought >/dev/null
left=0
while IFS= read -r file; do
    if [[ -f "$file" ]]; then
        echo "left behind: $file" >&2
        left=1
    fi
done <<<"$files"
check "no file of it left" test "$left" -eq 0
check "the packages as they were" test "$(installed)" = "$(cat "$before")"
if ((failed)); then
    exit 1
fi
echo "Installed, started and removed cleanly: $(echo $brought)"
