#!/usr/bin/env bash
# The program's tools without a display: the calibration sheet written as a PDF, measured back
# from that PDF and from a TIFF scan of it, and pictures it must refuse with their reasons.
# Usage: command_line_tools_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$program" "$@"
}

run --calibration-sheet "$work/sheet.pdf" || fail "--calibration-sheet failed"
pdfinfo "$work/sheet.pdf" | grep -Eq '^Pages: +1$' || fail "the sheet is not one page"
pdfinfo "$work/sheet.pdf" | grep -Eq '^Page size: +595(\.[0-9]+)? x 84[12](\.[0-9]+)? pts \(A4\)' ||
    fail "the sheet is not A4"

# The PDF prints the page at its true place and scale: the corner within 0.2 mm of the sheet's,
# the scales within 0.05 %, every marker's residual within 0.5 mm, one figure a line.
check_true_placement() {
    local report=$1
    echo "$report"
    for name in corner_right_mm corner_down_mm scale_across_percent scale_down_percent \
        residual_marker_0_mm residual_marker_1_mm residual_marker_2_mm residual_marker_3_mm \
        residual_marker_4_mm; do
        grep -Eq "^$name=-?[0-9]+\.[0-9]{3}$" <<<"$report" || fail "no line $name"
    done
    awk -F= '
        /^corner_/ && ($2 > 0.2 || $2 < -0.2) { bad = bad " " $1 }
        /^scale_/ && ($2 > 0.05 || $2 < -0.05) { bad = bad " " $1 }
        /^residual_/ && ($2 > 0.5 || $2 < 0) { bad = bad " " $1 }
        END { if (bad != "") { print "out of tolerance:" bad; exit 1 } }' <<<"$report" ||
        fail "measured other than printed"
}
check_true_placement "$(run --measure-alignment "$work/sheet.pdf")"
pdftoppm -r 300 -gray -tiff -singlefile "$work/sheet.pdf" "$work/scan"
check_true_placement "$(run --measure-alignment "$work/scan.tif")"

# refuse PICTURE REASON: a non-zero status and the reason on standard error.
refuse() {
    local status=0
    run --measure-alignment "$1" >"$work/out" 2>"$work/err" || status=$?
    [[ $status -ne 0 ]] || fail "$1 was measured: $(cat "$work/out")"
    grep -q "$2" "$work/err" || fail "$1 refused without '$2': $(cat "$work/err")"
    [[ ! -s "$work/out" ]] || fail "$1 printed figures although refused"
}
echo "not a picture" >"$work/note.txt"
refuse "$work/note.txt" "Расмни ўқиб бўлмади"
# A scan that stops short of the sheet's right side.
pdftoppm -r 300 -gray -png -singlefile -x 0 -y 0 -W 2000 -H 3508 "$work/sheet.pdf" "$work/cut"
refuse "$work/cut.png" "Варақ бутунлигича топилмади"
echo "PASS"
