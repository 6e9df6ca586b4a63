# Sourced by the test set-up scripts. Sets service_folder: where this checkout keeps what the tests'
# services must reach as their own users (the PostgreSQL cluster, the PDF printer's output). The
# checkout itself may sit in a folder those users cannot enter (a home of mode 700, a folder made by
# mktemp -d), and its folders' permissions are the user's. One folder for each checkout, made on
# the first run and reused on the next.
service_folder=/var/tmp/notary-polis-tests/$(printf '%s' "$PWD" | sha256sum | cut -c1-16)
mkdir -p "$service_folder"
chmod 755 /var/tmp/notary-polis-tests "$service_folder"
