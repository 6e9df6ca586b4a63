#pragma once

// An office that seals its policies, for the tests that print them and read them back.
#include "platform/picture_file.h"
#include "register_store/connection/acting_user.h"
#include "sealing/seal_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The insurer's key pair in the supervisor's folder, and this account's workstation certified by
// it, its seal's files installed; taken away with the object.
struct TSealedOffice {
    QTemporaryDir Supervisor;
    QString Certificate;

    TSealedOffice() {
        MakeInsurerKey(Supervisor.path());
        InstallInsurerKey(Supervisor.filePath(QStringLiteral("insurer.pub")));
        Certificate =
            CertifyWorkstation(MakeSealRequest(ActingUser().Workstation), InsurerKey(), 30).File;
        InstallSealCertificate(Certificate);
    }
    ~TSealedOffice() { QDir(SealFolder()).removeRecursively(); }
    TSealedOffice(const TSealedOffice&) = delete;
    TSealedOffice& operator=(const TSealedOffice&) = delete;

    QString InsurerKey() const { return Supervisor.filePath(QStringLiteral("insurer.key")); }
    static void InstallInsurerKey(const QString& publicKey) {
        const QString installed = QDir(SealFolder()).filePath(QStringLiteral("insurer.pub"));
        QFile::remove(installed);
        ASSERT_TRUE(QFile::copy(publicKey, installed));
    }
};

// The PDF's page as a scanner at `dpi` gives it.
inline TGreyPicture Scanned(const QString& pdf, int dpi) {
    const QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    QProcess run;
    run.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    EXPECT_TRUE(run.waitForFinished(60000) && run.exitCode() == 0)
        << run.readAllStandardError().toStdString();
    return ReadPictureFile(stem + QStringLiteral(".png"));
}
