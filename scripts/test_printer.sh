# Sourced by scripts/test.sh when run as root: CUPS queues that print into PDF files in folders of
# the tests' own in the checkout's service folder (scripts/service_folder.sh), one for each
# resolution the print-spooler tests print at, and two whose paper is Letter unless the job asks
# for another: cups-pdf told so, and a vendor's PPD as CUPS sets it up, whose jobs are kept as the
# printer would get them. Exports NOTARY_TEST_PRINTER (the queues' name without the resolution or
# "Letter" and "VendorLetter") and NOTARY_TEST_PRINTER_OUTPUT (the folder holding one folder for
# each queue, named like it without the common name).

source scripts/packages.sh
source scripts/service_folder.sh
install_missing "the test printer" cups printer-driver-cups-pdf cups-filters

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
# lpadmin warns that PPDs are deprecated on every queue it adds.
add_queue() { lpadmin "$@" 2>&1 | grep -v 'drivers are deprecated' || true; }
# cups-pdf reads cups-pdf-<name>.conf for a device cups-pdf:/<name>, leaving its own queues be.
add_pdf_queue() {
    local suffix=$1 paper=$2 dpi=$3
    mkdir -p "$output/$suffix"
    printf 'Out %s\n' "$output/$suffix" >"/etc/cups/cups-pdf-notary-polis-test-$suffix.conf"
    add_queue -p "$queue$suffix" -E -v "cups-pdf:/notary-polis-test-$suffix" \
        -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o "PageSize=$paper" -o "Resolution=${dpi}dpi"
}
for dpi in 300 600 1200; do
    add_pdf_queue "$dpi" A4 "$dpi"
done
add_pdf_queue Letter Letter 600
# An HP laser's PPD from cups-filters, which defaults to Letter, printing through a backend of the
# tests' own; mode 700, so that CUPS runs it as root, who may write into the service folder.
install -m 700 scripts/test_printer_backend.sh /usr/lib/cups/backend/notary-polis-keep
mkdir -p "$output/VendorLetter"
add_queue -p "${queue}VendorLetter" -E -v "notary-polis-keep:$output/VendorLetter" \
    -m lsb/usr/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd
# A queue for the tests of refused jobs to reject, stop and remove.
mkdir -p "$output/refused"
printf 'Out %s\n' "$output/refused" >/etc/cups/cups-pdf-notary-polis-test-refused.conf
export NOTARY_TEST_PRINTER="$queue"
export NOTARY_TEST_PRINTER_OUTPUT="$output"
echo "Print-spooler tests: queues ${queue}300, ${queue}600, ${queue}1200, ${queue}Letter and" \
    "${queue}VendorLetter write into $output"
