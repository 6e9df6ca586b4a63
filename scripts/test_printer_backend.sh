#!/bin/sh
# A CUPS backend for the print-spooler tests, installed by scripts/test_printer.sh: in place of a
# printer it keeps each job's file, as the printer would get it after the queue's own filters, in
# the folder its device URI names (notary-polis-keep:/that/folder), one job-ID.pdf a job.
# Called with no arguments, CUPS asks which devices it finds: none.
[ $# -eq 0 ] && exit 0
folder=${DEVICE_URI#*:}
part="$folder/.job-$1.part"
if [ $# -ge 6 ]; then
    cat "$6" >"$part"
else
    cat >"$part"
fi || exit 1
# Whole or not at all: the tests read the file as soon as it appears.
mv "$part" "$folder/job-$1.pdf"
