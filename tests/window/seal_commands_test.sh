#!/usr/bin/env bash
# The seal's tools without a display, as a supervisor and a workstation use them: the insurer's
# key made once and never replaced, its private file the account's alone and written through no
# link; a workstation's request certified and installed; a policy's picture checked, with a status
# for what was found; and the tools refusing what they cannot do.
# Usage: seal_commands_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$program" "$@"
}
mode() { stat -c %a "$1"; }

run --make-insurer-key "$work/insurer" >"$work/out" || fail "--make-insurer-key failed"
key=$(sed -n 2p "$work/out")
[[ $(tr -d '\n' <"$work/insurer/insurer.pub") == "$key" ]] || fail "the key printed is not the one written"
[[ $(mode "$work/insurer/insurer.key") == 600 && $(mode "$work/insurer") == 700 ]] ||
    fail "the private key is not the account's alone"
grep -q "secret key" "$work/out" && fail "the private key's file was printed"
cp "$work/insurer/insurer.key" "$work/kept.key"
status=0
run --make-insurer-key "$work/insurer" >/dev/null 2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "a second insurer key was made over the first"
cmp -s "$work/insurer/insurer.key" "$work/kept.key" || fail "the insurer's key was replaced"

# A folder that is there is left as it is, and a link where the key goes is not written through.
mkdir "$work/shared" && chmod 755 "$work/shared" && touch "$work/shared/notes.txt"
chmod 644 "$work/shared/notes.txt"
ln -s "$work/elsewhere.pub" "$work/shared/insurer.pub"
status=0
run --make-insurer-key "$work/shared" >/dev/null 2>&1 || status=$?
[[ $status -eq 1 && ! -e $work/elsewhere.pub ]] || fail "a link where the key goes was written through"
[[ $(mode "$work/shared") == 755 && $(mode "$work/shared/notes.txt") == 644 ]] ||
    fail "the folder's own files were changed"

mkdir -p "$work/config/notary-polis/seal"
cp "$work/insurer/insurer.pub" "$work/config/notary-polis/seal/"
run --seal-request >/dev/null || fail "--seal-request failed"
request=$work/config/notary-polis/seal/workstation-request.cbor
[[ $(mode "$work/config/notary-polis/seal/workstation.key") == 600 ]] || fail "the workstation's key is not private"
run --certify-workstation "$request" --insurer-key "$work/insurer/insurer.key" --valid-days 30 \
    >"$work/out" || fail "--certify-workstation failed"
certificate=$(ls "$work/config/notary-polis/seal/"*.cert)
run --install-seal-certificate "$certificate" >/dev/null || fail "--install-seal-certificate failed"

# Misuse: a tool's file missing, a certificate of too many days, two tools at once.
status=0
run --verify-seal "$work/none.png" >/dev/null 2>"$work/err" || status=$?
[[ $status -eq 1 ]] && grep -q "Расм файли топилмади" "$work/err" || fail "a missing picture: $status $(cat "$work/err")"
for misuse in "--certify-workstation $request --insurer-key $work/insurer/insurer.key --valid-days 4000" \
    "--certify-workstation $request" "--seal-request --verify-seal $work/none.png"; do
    status=0
    # shellcheck disable=SC2086
    run $misuse >/dev/null 2>&1 || status=$?
    [[ $status -eq 1 ]] || fail "'$misuse' gave status $status"
done

# A page with no seal on it.
/usr/bin/python3 -c "import sys; from PIL import Image; Image.new('L', (600, 800), 255).save(sys.argv[1])" \
    "$work/blank.png"
status=0
run --verify-seal "$work/blank.png" >"$work/out" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a page without a seal gave status $status: $(cat "$work/out")"
echo PASS
