#!/usr/bin/env bash
# The program's tools without a display: the calibration sheet written as a PDF, measured back
# from that PDF and from a TIFF scan of it, and pictures it must refuse with their reasons, never
# crashing on them.
# Usage: command_line_tools_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Under the desktop's `locale`, C.UTF-8 unless given.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL="${locale:-C.UTF-8}" "$program" "$@"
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

# refuse PICTURE REASON [LOCALE]: status 1 (not a crash's) and the reason on standard error,
# nothing else said there.
refuse() {
    local status=0
    locale=${3:-C.UTF-8} run --measure-alignment "$1" >"$work/out" 2>"$work/err" || status=$?
    [[ $status -eq 1 ]] || fail "$1 gave status $status: $(cat "$work/out" "$work/err")"
    grep -q "$2" "$work/err" || fail "$1 refused without '$2': $(cat "$work/err")"
    [[ ! -s "$work/out" ]] || fail "$1 printed figures although refused"
}
echo "not a picture" >"$work/note.txt"
refuse "$work/note.txt" "Расмни ўқиб бўлмади"
: >"$work/empty.png"
refuse "$work/empty.png" "Расмни ўқиб бўлмади"
# A scan that stops short of the sheet's right side.
pdftoppm -r 300 -gray -png -singlefile -x 0 -y 0 -W 2000 -H 3508 "$work/sheet.pdf" "$work/cut"
refuse "$work/cut.png" "Варақ бутунлигича топилмади"

# Pictures no sheet fits in: a line down, a line across, an icon.
pdftoppm -r 300 -gray -png -singlefile -x 0 -y 0 -W 1 -H 3508 "$work/sheet.pdf" "$work/down"
refuse "$work/down.png" "Расм жуда кичик ёки жуда энсиз"
pdftoppm -r 600 -gray -png -singlefile -x 0 -y 3000 -W 4000 -H 1 "$work/sheet.pdf" "$work/across"
refuse "$work/across.png" "Расм жуда кичик ёки жуда энсиз"
pdftoppm -r 300 -gray -png -singlefile -x 0 -y 0 -W 12 -H 12 "$work/sheet.pdf" "$work/icon"
refuse "$work/icon.png" "Расм жуда кичик ёки жуда энсиз"

# Scans cut short in copying: what is there must not be measured as a creased sheet.
pdftoppm -r 300 -gray -jpeg -singlefile "$work/sheet.pdf" "$work/whole"
head -c $(($(stat -c %s "$work/whole.jpg") * 2 / 3)) "$work/whole.jpg" >"$work/short.jpg"
refuse "$work/short.jpg" "Расм тўлиқ эмас"
refuse "$work/short.jpg" "Изображение неполное" ru_RU.UTF-8
pdftoppm -r 300 -gray -png -singlefile "$work/sheet.pdf" "$work/whole"
head -c $(($(stat -c %s "$work/whole.png") / 2)) "$work/whole.png" >"$work/short.png"
refuse "$work/short.png" "Расм тўлиқ эмас"

# A PDF of a few hundred bytes declaring a page of 5000 pt square: drawn at a bounded size, it
# shows no markers.
pdf="%PDF-1.4"$'\n'
table="xref"$'\n'"0 4"$'\n'"0000000000 65535 f "$'\n'
number=1
for object in "<< /Type /Catalog /Pages 2 0 R >>" "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" \
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 5000 5000] >>"; do
    printf -v table '%s%010d 00000 n \n' "$table" "${#pdf}"
    pdf+="$number 0 obj"$'\n'"$object"$'\n'"endobj"$'\n'
    number=$((number + 1))
done
printf '%s%strailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' "$pdf" "$table" \
    "${#pdf}" >"$work/huge.pdf"
pdfinfo "$work/huge.pdf" | grep -Eq '^Page size: +5000 x 5000 pts' || fail "huge.pdf is not 5000 pt"
refuse "$work/huge.pdf" "Варақда маркерлар топилмади"
echo "PASS"
