#!/usr/bin/env bash
# Builds the seal verifier page from the test insurer's key and list, then checks it: the page's
# checker against the table of verdicts, the page in headless Chromium on pictures of printed
# policies, and the build refusing a key or a list that is not the insurer's.
#   seal_verifier_test.sh FOLDER   (a folder of the test's own, made anew)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=$1
rm -rf "$folder"
mkdir -p "$folder"

/usr/bin/python3 "$here/make_seal_pictures.py" "$folder"
SEAL_INSURER_KEY=$folder/insurer.pub SEAL_REVOKED=$folder/revoked.cose \
    SEAL_VERIFIER_OUT=$folder/page.html "$root/scripts/seal_verifier.sh"

refused() {
    local what=$1 key=$2 list=$3 message
    if message=$(SEAL_INSURER_KEY=$key SEAL_REVOKED=$list SEAL_VERIFIER_OUT=$folder/refused.html \
        "$root/scripts/seal_verifier.sh" 2>&1); then
        echo "FAIL: the build took $what" >&2
        exit 1
    fi
    if [[ -e $folder/refused.html || $message != *"seal verifier: "* ]]; then
        echo "FAIL: the build refused $what without saying so, or wrote a page: $message" >&2
        exit 1
    fi
}
refused "another insurer's revocation list" "$folder/insurer.pub" "$folder/other-insurer-list.cose"
printf 'AAAA\n' >"$folder/short.pub"
refused "a key of three bytes" "$folder/short.pub" "$folder/revoked.cose"

SEAL_TEST_FOLDER=$folder node --test "$here/seal_check_test.mjs" "$here/seal_verifier_test.mjs"
