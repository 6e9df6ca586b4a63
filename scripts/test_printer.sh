# Sourced by scripts/test.sh when run as root: CUPS queues that print into PDF files in folders of
# the tests' own in the checkout's service folder (scripts/service_folder.sh), one for each
# resolution the print-spooler tests print at. Exports NOTARY_TEST_PRINTER (the queues' name
# without the resolution) and NOTARY_TEST_PRINTER_OUTPUT (the folder holding one folder for each
# resolution).

source scripts/packages.sh
source scripts/service_folder.sh
install_missing "the test printer" cups printer-driver-cups-pdf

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
output="$service_folder/printer"
for dpi in 300 600 1200; do
    mkdir -p "$output/$dpi"
    # cups-pdf reads cups-pdf-<name>.conf for a device cups-pdf:/<name>, leaving its own queues be.
    printf 'Out %s\n' "$output/$dpi" >"/etc/cups/cups-pdf-notary-polis-test-$dpi.conf"
    lpadmin -p "$queue$dpi" -E -v "cups-pdf:/notary-polis-test-$dpi" \
        -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o PageSize=A4 -o "Resolution=${dpi}dpi" 2>&1 |
        grep -v 'drivers are deprecated' || true
done
# A queue for the tests of refused jobs to reject, stop and remove.
mkdir -p "$output/refused"
printf 'Out %s\n' "$output/refused" >/etc/cups/cups-pdf-notary-polis-test-refused.conf
export NOTARY_TEST_PRINTER="$queue"
export NOTARY_TEST_PRINTER_OUTPUT="$output"
echo "Print-spooler tests: queues ${queue}300, ${queue}600 and ${queue}1200 write into $output"
