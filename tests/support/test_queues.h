#pragma once

// The CUPS queues make test sets up when it runs as root (scripts/test_printer.sh), and what the
// spooler tests ask of CUPS about them.

#include "support/printed_page.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

#include <memory>

struct TTestQueue {
    QString Name;   // the queue
    QString Output; // the folder its PDF files go into
};

// The queue named by what follows the queues' common name ("300", "Letter"); an empty name when
// make test set up none.
inline TTestQueue TestQueue(const QString& which) {
    const QString queue = qEnvironmentVariable("NOTARY_TEST_PRINTER");
    const QString output = qEnvironmentVariable("NOTARY_TEST_PRINTER_OUTPUT");
    if (queue.isEmpty() || output.isEmpty()) {
        return {};
    }
    return {queue + which, output + u'/' + which};
}

// The queue printing at `dpi`.
inline TTestQueue TestQueue(int dpi) {
    return TestQueue(QString::number(dpi));
}

inline QStringList PdfsIn(const QString& folder) {
    QStringList files;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        files << file.absoluteFilePath();
    }
    return files;
}

// The next PDF the queue finishes in `folder`, one not among `seen`.
inline QString WaitForPdf(const QString& folder, const QStringList& seen) {
    const QDeadlineTimer deadline(std::chrono::seconds(180));
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        for (const QString& file : PdfsIn(folder)) {
            if (seen.contains(file)) {
                continue;
            }
            const qint64 size = QFileInfo(file).size();
            if (size > 0 && size == lastSize && PdfPageCount(file) > 0) {
                return file;
            }
            lastSize = size;
        }
        QThread::msleep(500);
    }
    return {};
}

// Runs an administration command of CUPS (lpadmin, cupsreject, cupsdisable); true when it worked.
inline bool CupsCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// An attribute of the queue's newest job, as CUPS keeps it; empty when there is none.
inline QString NewestJobAttribute(const QString& queue, const char* attribute) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        newest = std::max(newest, jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    if (newest == 0) {
        return {};
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(newest).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 attribute);
    const std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(
        cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
    if (!response) {
        return {};
    }
    ipp_attribute_t* found = ippFindAttribute(response.get(), attribute, IPP_TAG_ZERO);
    if (found == nullptr) {
        return {};
    }
    char value[256];
    ippAttributeString(found, value, sizeof value);
    return QString::fromUtf8(value);
}
