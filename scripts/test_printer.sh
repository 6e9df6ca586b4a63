# Sourced by scripts/test.sh when run as root: a CUPS queue that prints into PDF files in a
# folder of the tests' own, for the print-spooler test. Exports NOTARY_TEST_PRINTER and
# NOTARY_TEST_PRINTER_OUTPUT.

source scripts/packages.sh
mapfile -t missing < <(missing_packages cups printer-driver-cups-pdf)
if ((${#missing[@]})); then
    echo "Installing the test printer: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# lpstat -r exits 0 either way; its words tell.
scheduler_running() { lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }
if ! scheduler_running; then
    cupsd
    for _ in $(seq 1 60); do
        scheduler_running && break
        sleep 0.5
    done
fi

queue=NotaryPolisTest
output="$PWD/build/test-printer"
mkdir -p "$output"
# cups-pdf reads cups-pdf-<name>.conf for a device cups-pdf:/<name>, leaving its own queues be.
printf 'Out %s\n' "$output" >/etc/cups/cups-pdf-notary-polis-test.conf
lpadmin -p "$queue" -E -v cups-pdf:/notary-polis-test \
    -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o PageSize=A4 -o Resolution=600dpi 2>&1 | grep -v 'drivers are deprecated' || true
export NOTARY_TEST_PRINTER="$queue"
export NOTARY_TEST_PRINTER_OUTPUT="$output"
echo "Print-spooler test: queue $queue writes into $output"
