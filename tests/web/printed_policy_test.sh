#!/usr/bin/env bash
# The verifier page on a policy this program printed: the page built with the key the program's
# test sealed it under, then given the scan and the photo that test made of the printed page.
#   printed_policy_test.sh FOLDER   (what the program's test wrote there: NOTARY_SEAL_PRINTED_DIR)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=$1
SEAL_INSURER_KEY=$folder/insurer.pub SEAL_REVOKED=$folder/revoked.cose \
    SEAL_VERIFIER_OUT=$folder/page.html "$root/scripts/seal_verifier.sh"
SEAL_PRINTED_FOLDER=$folder node --test "$here/printed_policy_test.mjs"
